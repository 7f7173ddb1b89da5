#pragma once

#include "app/FrmKV.h"

class QTextBrowser;
class QTextEdit;

// All ten interpretations in one document; at most one such window is open.
class TFormZahlendeutung final : public TFrmKV {
    Q_OBJECT
public:
    explicit TFormZahlendeutung(TDocumentHost &host);

private:
    QTextBrowser *RichEdit1 = nullptr;
};

namespace Zahlendeutung {

// Loads an RC_DATA rich-text resource into a view and shows its start, nothing selected.
void LoadInto(const QString &resource, QTextEdit *view);

} // namespace Zahlendeutung
