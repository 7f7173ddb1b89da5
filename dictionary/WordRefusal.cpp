#include "dictionary/WordRefusal.h"

#include "engine/FormatedText.h"
#include "platform/Codec.h"
#include "platform/Dialogs.h"

namespace WordRefusal {

QString Text(TWoerterbuch::TRefusal refusal, const QString &text, TStore store) {
    using R = TWoerterbuch::TRefusal;
    // No refusal gives no message, so a caller can test the result for emptiness.
    if (refusal == R::None)
        return {};
    const bool pyramid = store == TStore::Pyramiden;
    QString message = pyramid ? QStringLiteral("Die Mischfeld-Pyramide '%1' kann nicht gespeichert werden.\n")
                              : QStringLiteral("Das Wort '%1' kann nicht ins Wörterbuch aufgenommen werden.\n");
    message = message.arg(Dialogs::Excerpt(text));
    switch (refusal) {
    case R::Character:
        message += QStringLiteral("Der Text enthält ein Zeichen, das die Datei nicht aufnehmen kann "
                                  "(\";\", \"=\", \"#\" oder ein Steuerzeichen).");
        break;
    case R::NoLetterOrDigit: message += QStringLiteral("Der Text enthält weder Buchstaben noch Ziffern."); break;
    case R::NoSection:
        message += QStringLiteral("Das Goldene Dreieck des Textes ist %1. Jeder Eintrag wird unter den "
                                  "ersten beiden Ziffern seines Goldenen Dreiecks abgelegt, und dort hat eine 0 "
                                  "keinen Platz.")
                       .arg(Codec::ToQ(FormatTriangle(TFormatedText(Codec::FromQ(text)).GoldenTriangle())));
        break;
    case R::Stored:
        message += pyramid ? QStringLiteral("Eine Mischfeld-Pyramide mit denselben Buchstaben und Ziffern ist "
                                            "bereits gespeichert.")
                           : QStringLiteral("Ein Wort mit denselben Buchstaben steht bereits im Wörterbuch.");
        break;
    // Listed so the switch covers every value; None has already returned above.
    case R::None: break;
    }
    return message;
}

QString Reason(TWoerterbuch::TRefusal refusal, const QString &text) {
    using R = TWoerterbuch::TRefusal;
    switch (refusal) {
    case R::Character: return QStringLiteral("ein Zeichen, das die Datei nicht aufnehmen kann");
    case R::NoLetterOrDigit: return QStringLiteral("weder Buchstaben noch Ziffern");
    case R::NoSection:
        return QStringLiteral("Goldenes Dreieck %1")
            .arg(Codec::ToQ(FormatTriangle(TFormatedText(Codec::FromQ(text)).GoldenTriangle())));
    // Reason takes no store, so this phrase is the same for a pyramid.
    case R::Stored: return QStringLiteral("steht bereits im Wörterbuch");
    case R::None: break;
    }
    return {};
}

// Returns whether a dialog was shown, so a caller can stop on true; Ok is the only button and also
// the default.
bool Show(QWidget *parent, const QString &caption, TWoerterbuch::TRefusal refusal, const QString &text, TStore store) {
    if (refusal == TWoerterbuch::TRefusal::None)
        return false;
    Dialogs::Message(parent, Text(refusal, text, store), caption, Dialogs::Icon::Information, Dialogs::Ok, Dialogs::Ok);
    return true;
}

} // namespace WordRefusal
