/*
 * Builds a frameless about dialog from the version info and a picture resource, then fades it in
 * and out with one timer. The constructor starts the timer with a step of +5, so Tick raises the
 * window opacity from 0 towards 255. The OK button, Escape (through reject) and every close
 * request all lead to FadeOut, which turns the step to -5. Tick then closes the dialog once the
 * opacity has reached zero. closeEvent lets the close through only at opacity 0, so the dialog
 * leaves by fading. eventFilter watches the web link label to underline it on hover and open the
 * link on click.
 */
#include "interpretations/AboutBox.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ResourceReader.h"
#include "app/VersionsInfo.h"
#include "platform/Look.h"

namespace {

// Lines that wrap only between words: a name such as "GPL-3.0-or-later" stays whole (a word
// joiner after each hyphen or slash inside a word takes away the break there).
QString WrappedBetweenWords(const QStringList &lines) {
    // The loop runs backwards, so each inserted joiner lands behind the indexes still to visit. It
    // starts at size - 2 because every character it tests needs a successor. Example:
    // "GPL-3.0-or-later" gets a U+2060 after both hyphens, while "a - b" gets none, because its
    // hyphen is followed by a space, and a newline counts as a space too.
    QString text = lines.join(u'\n');
    for (qsizetype i = text.size() - 2; i >= 0; --i)
        if ((text[i] == u'-' || text[i] == u'/') && !text[i + 1].isSpace())
            text.insert(i + 1, QChar(0x2060));
    return text;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutBox"));
    // The picture sits at x 14 with width 220, ending at 234, and the layout's left margin of 250
    // keeps every label to the right of it.
    setFixedSize(514, 391);
    const TVersionsInfo info;
    setWindowTitle(info.ProductName());
    m_url = info.Value(QStringLiteral("WebPage"));
    // Loading may fail, in which case the pixmap stays null and paintEvent draws no picture.
    m_picture.load(Resource::TCustomResource::PathOf(QStringLiteral("ABOUT"), QStringLiteral("BILDER")), "PNG");
    setStyleSheet(
        Look::Sheet(QStringLiteral("QLabel { color: @accent; background: transparent; font-family: @font; }")));

    auto *name = new QLabel(info.ProductName(), this);
    name->setStyleSheet(Look::Sheet(QStringLiteral("color: @heading; font-size: 30px; font-weight: bold;")));
    ProductVersion = new QLabel(QStringLiteral("Version ") + info.ProductVersion(), this);
    ProductVersion->setObjectName(QStringLiteral("ProductVersion"));
    ProductVersion->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    QStringList lines{info.Value(QStringLiteral("Comments")), info.LegalCopyright()};
    lines += info.Value(QStringLiteral("Credits")).split(u'|', Qt::SkipEmptyParts);
    Credits = new QLabel(WrappedBetweenWords(lines), this);
    Credits->setObjectName(QStringLiteral("Credits"));
    Credits->setWordWrap(true);
    Credits->setStyleSheet(QStringLiteral("font-size: 11px;"));
    WebLink = new QLabel(this);
    WebLink->setObjectName(QStringLiteral("WebLink"));
    WebLink->setCursor(Qt::PointingHandCursor);
    WebLink->installEventFilter(this);
    // This line needs m_url, which is set above, because the label text is built from it.
    SetLinkUnderlined(false);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setFixedWidth(90);
    // OK starts the fade instead of accepting at once, and the dialog closes only when the fade
    // ends.
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::FadeOut);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(250, 36, 24, 20);
    layout->addWidget(name);
    layout->addWidget(ProductVersion);
    layout->addSpacing(12);
    layout->addWidget(Credits, 1);
    layout->addWidget(WebLink);
    layout->addSpacing(8);
    layout->addWidget(OKButton, 0, Qt::AlignRight);

    // The window starts fully transparent. At +5 per 10 ms tick the opacity reaches 255 on the
    // 51st tick, and the 52nd tick stops the timer.
    setWindowOpacity(0.0);
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &TAboutBox::Tick);
    m_timer.start();
}

// The picture is 220 by 220, centred vertically; at the fixed height of 391 its top is (391 - 220)
// / 2 = 85.
void TAboutBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Look::kBackground);
    painter.setPen(Look::kHeading);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_picture.isNull())
        painter.drawPixmap(QRect(14, (height() - 220) / 2, 220, 220), m_picture);
}

// The opacity runs from 0 to 255 and maps to the window opacity as m_opacity / 255. Fading in, 255
// is still shown and the next step, 260, is clamped to 255 and stops the timer. Fading out from
// 255, the 51st step gives exactly 0, which is still shown; the 52nd step gives -5, which stops
// the timer and closes the dialog. At that point closeEvent finds the opacity at 0 and accepts.
void TAboutBox::Tick() {
    m_opacity += m_step;
    if (m_opacity >= 256) {
        m_opacity = 255;
        m_timer.stop();
    } else if (m_opacity < 0) {
        m_opacity = 0;
        m_timer.stop();
        setWindowOpacity(0.0);
        close();
        return;
    }
    setWindowOpacity(m_opacity / 255.0);
}

// Disabling the dialog blocks further clicks during the fade. Restarting the timer also reverses a
// fade-in that is still running, from whatever opacity it has reached.
void TAboutBox::FadeOut() {
    m_step = -5;
    setEnabled(false);
    m_timer.start();
}

// Escape is routed through the fade instead of hiding the dialog at once.
void TAboutBox::reject() {
    FadeOut();
}

// Every close request while the dialog is still visible is refused and turned into a fade. Only
// Tick's own close at opacity 0 gets past this check, so an exec of this dialog returns Accepted
// even after Escape.
void TAboutBox::closeEvent(QCloseEvent *event) {
    if (m_opacity != 0) {
        event->ignore();
        FadeOut();
        return;
    }
    event->accept();
    done(QDialog::Accepted);
}

// The URL is HTML-escaped because the label interprets its text as rich text.
void TAboutBox::SetLinkUnderlined(bool underlined) {
    WebLink->setText(
        Look::Sheet(QStringLiteral("<span style=\"color:@heading;%1\">%2</span>"))
            .arg(underlined ? QStringLiteral(" text-decoration: underline;") : QString(), m_url.toHtmlEscaped()));
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event) {
    if (watched == WebLink) {
        if (event->type() == QEvent::Enter)
            SetLinkUnderlined(true);
        else if (event->type() == QEvent::Leave)
            SetLinkUnderlined(false);
        else if (event->type() == QEvent::MouseButtonRelease)
            QDesktopServices::openUrl(QUrl(m_url));
    }
    // The base filter always runs as well, so no event on the link is swallowed here.
    return QDialog::eventFilter(watched, event);
}
