#include "platform/LineEdits.h"

#include <array>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

namespace LineEdits {

namespace {

class TCaretToStart final : public QObject {
public:
    explicit TCaretToStart(QLineEdit *edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease) {
            // After Qt has placed the caret for the click or the focus.
            QTimer::singleShot(0, m_edit, [edit = m_edit] {
                if (!edit->hasSelectedText())
                    edit->setCursorPosition(0);
            });
        }
        return false;
    }

private:
    QLineEdit *m_edit;
};

class TKeyFilter final : public QObject {
public:
    TKeyFilter(QLineEdit *edit, std::function<bool(QChar)> accept) : QObject(edit), m_accept(std::move(accept)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        for (QChar c : text)
            if (c.isPrint() && !m_accept(c))
                return true;
        return false;
    }

private:
    std::function<bool(QChar)> m_accept;
};

// Takes the refused characters out of every change of the text, which the field validates
// whatever its source.
class TCharacterValidator final : public QValidator {
public:
    TCharacterValidator(QObject *parent, std::function<bool(QChar)> accept, std::function<bool(const QString &)> fits)
        : QValidator(parent), m_accept(std::move(accept)), m_fits(std::move(fits)) {}

    State validate(QString &input, int &pos) const override {
        // The whole text is validated on every key: the answer for a character is asked once.
        qsizetype i = 0;
        while (i < input.size() && Accepts(input[i]))
            ++i;
        if (i < input.size()) {
            QString kept = input.left(i);
            int keptPos = static_cast<int>(qMin<qsizetype>(i, pos));
            for (; i < input.size(); ++i) {
                if (!Accepts(input[i]))
                    continue;
                kept += input[i];
                if (i < pos)
                    ++keptPos;
            }
            // A change beyond the field's bound is refused whole; the field keeps its text.
            if (m_fits && !m_fits(kept))
                return Invalid;
            input = kept;
            pos = keptPos;
            return Acceptable;
        }
        return m_fits && !m_fits(input) ? Invalid : Acceptable;
    }

private:
    bool Accepts(QChar c) const {
        const char16_t u = c.unicode();
        if (u >= m_known.size())
            return m_accept(c);
        signed char &known = m_known[u];
        if (known == 0)
            known = m_accept(c) ? 1 : -1;
        return known > 0;
    }

    std::function<bool(QChar)> m_accept;
    std::function<bool(const QString &)> m_fits;
    mutable std::array<signed char, 256> m_known{}; // 1 accepted, -1 refused, 0 not asked yet
};

// Qt refuses a blank at an optional digit but takes the mask's blank character there.
class TBlankAsMaskBlank final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!edit || edit->inputMask().isEmpty() || key->text() != QLatin1String(" ") ||
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        QKeyEvent blank(QEvent::KeyPress, Qt::Key_Underscore, key->modifiers(), QStringLiteral("_"),
                        key->isAutoRepeat());
        QCoreApplication::sendEvent(edit, &blank);
        return true;
    }
};

// Takes a long text's key releases: what the field does on a release besides drawing its caret
// again, which the key press has drawn already.
class TReleaseWithoutRedraw final : public QObject {
public:
    TReleaseWithoutRedraw(QLineEdit *edit, qsizetype from) : QObject(edit), m_edit(edit), m_from(from) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyRelease || m_edit->text().size() < m_from)
            return false;
        if (!m_edit->isReadOnly() && qApp->autoSipEnabled())
            QGuiApplication::inputMethod()->show();
        return true;
    }

private:
    QLineEdit *m_edit;
    qsizetype m_from;
};

} // namespace

void CaretToStartOnFocus(QLineEdit *edit) {
    edit->installEventFilter(new TCaretToStart(edit));
}

void FilterKeys(QLineEdit *edit, std::function<bool(QChar)> accept) {
    edit->installEventFilter(new TKeyFilter(edit, std::move(accept)));
}

void RestrictCharacters(QLineEdit *edit, std::function<bool(QChar)> accept, std::function<bool(const QString &)> fits) {
    edit->setValidator(new TCharacterValidator(edit, std::move(accept), std::move(fits)));
}

void EaseLongText(QLineEdit *edit, qsizetype from) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, from](const QString &text) {
        const bool plain = text.size() >= from;
        if (plain == ((edit->font().styleStrategy() & QFont::PreferNoShaping) != 0))
            return;
        // Only the strategy is set: family, size and weight stay those of the style sheet and
        // the window, and a short text gets back the very font it had.
        QFont font;
        if (plain)
            font.setStyleStrategy(QFont::PreferNoShaping);
        edit->setFont(font);
    });
    edit->installEventFilter(new TReleaseWithoutRedraw(edit, from));
}

QString MaskedText(const QLineEdit *edit) {
    QString text = edit->displayText();
    if (!edit->inputMask().isEmpty())
        text.replace(u'_', u' ');
    return text;
}

void SetMaskedText(QLineEdit *edit, const QString &text) {
    if (edit->inputMask().isEmpty()) {
        edit->setText(text);
        return;
    }
    QString masked = text;
    masked.replace(u' ', u'_');
    edit->setText(masked);
}

QString QtMask(const QString &mask) {
    // A "9" of the program's masks is an optional digit: Qt spells that "0".
    QString pattern = mask.section(u';', 0, 0);
    pattern.replace(u'9', u'0');
    return pattern + QStringLiteral(";_");
}

void ApplyMask(QLineEdit *edit, const QString &mask) {
    edit->setInputMask(mask.isEmpty() ? QString() : QtMask(mask));
    if (!edit->property("kvBlankAsMaskBlank").toBool()) {
        edit->setProperty("kvBlankAsMaskBlank", true);
        edit->installEventFilter(new TBlankAsMaskBlank(edit));
    }
}

} // namespace LineEdits
