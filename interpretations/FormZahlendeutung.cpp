/*
 * Shows rich-text interpretation resources. LoadInto reads an RC_DATA resource through RtfReader
 * into a text view's document and then scrolls back to its start. The window builds a read-only
 * browser with an always-visible vertical scroll bar and loads the resource "ZD" into it.
 */
#include "interpretations/FormZahlendeutung.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/DocumentHost.h"
#include "app/ResourceReader.h"
#include "platform/Look.h"
#include "platform/RtfReader.h"

namespace Zahlendeutung {

void LoadInto(const QString &resource, QTextEdit *view) {
    const Resource::TRcData data(resource);
    RtfReader::Load(data.Bytes(), view->document());
    // A new cursor at position 0 replaces any earlier selection. The following steps then force
    // the view to the top, even if an earlier document had been scrolled, and repaint it.
    QTextCursor start(view->document());
    view->setTextCursor(start);
    view->ensureCursorVisible();
    view->verticalScrollBar()->setValue(0);
    view->viewport()->update();
}

} // namespace Zahlendeutung

TFormZahlendeutung::TFormZahlendeutung(TDocumentHost &host) : TFrmKV(host, host.DocumentOwner()) {
    setObjectName(QStringLiteral("FormZahlendeutung"));
    setWindowTitle(WindowNumber() + QStringLiteral("Zahlendeutung"));
    resize(624, 442);
    RichEdit1 = new QTextBrowser(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(Look::FontFamily());
    font.setPixelSize(11);
    RichEdit1->document()->setDefaultFont(font);
    RichEdit1->setStyleSheet(QStringLiteral("QTextBrowser { background: #FFFFFF; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RichEdit1);
    // The font and colours are set before loading, so the document's default font applies wherever
    // the loaded text names none.
    Zahlendeutung::LoadInto(QStringLiteral("ZD"), RichEdit1);
}
