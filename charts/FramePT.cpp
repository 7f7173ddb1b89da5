/*
 * Builds one personal-title row: a caption label whose context menu asks to change or delete the
 * title, and a value field. The value field is masked by the title's type, or limited to
 * characters the file can hold. Every signal carries the frame's tag so the receiver knows which
 * title is meant.
 */
#include "charts/FramePT.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "platform/Codec.h"
#include "platform/Look.h"
#include "platform/LineEdits.h"

// A text title has no mask; the constructor then limits the allowed characters instead.
QString TFramePT::MaskOfType(TTitleType type) {
    switch (type) {
    case TTitleType::Date: return QStringLiteral("99.99.9999;1;_");
    case TTitleType::Time: return QStringLiteral("99:99;1;_");
    case TTitleType::Number: return QStringLiteral("99999999999999999999;1;_");
    case TTitleType::Text: break;
    }
    return {};
}

TFramePT::TFramePT(int tag, const QString &name, const QString &value, TTitleType type, QWidget *parent)
    : QWidget(parent), m_tag(tag) {
    setFixedHeight(32);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 2, 2, 2);
    layout->setSpacing(4);
    pnlCaption = new QLabel(name, this);
    pnlCaption->setStyleSheet(
        Look::Sheet(QStringLiteral("color: @accent; font-weight: bold; font-size: 13px; padding-left: 4px;")));
    pnlCaption->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu runs modally at the click point mapped to screen coordinates; its actions emit the
    // frame's tag.
    connect(pnlCaption, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Rubrik ändern"), this, [this] { emit changeRequested(m_tag); });
        menu.addAction(QStringLiteral("Rubrik löschen"), this, [this] { emit deleteRequested(m_tag); });
        menu.exec(pnlCaption->mapToGlobal(pos));
    });
    medtValue = new QLineEdit(this);
    const QString mask = MaskOfType(type);
    // The mask is applied before the value is set, so the value is laid into the mask's positions.
    if (!mask.isEmpty())
        LineEdits::ApplyMask(medtValue, mask);
    else
        LineEdits::RestrictCharacters(medtValue, [](QChar c) { return Codec::Takes(c, TNumeroskop::FileCanHoldText); });
    LineEdits::SetMaskedText(medtValue, value);
    LineEdits::CaretToStartOnFocus(medtValue);
    // Connected after the initial value is set, so filling the field does not emit valueEdited.
    connect(medtValue, &QLineEdit::textChanged, this, [this] { emit valueEdited(m_tag); });
    layout->addWidget(pnlCaption);
    layout->addWidget(medtValue, 1);
}

void TFramePT::SetCaptionWidth(int width) {
    pnlCaption->setFixedWidth(width);
}

QString TFramePT::Value() const {
    return LineEdits::MaskedText(medtValue);
}
