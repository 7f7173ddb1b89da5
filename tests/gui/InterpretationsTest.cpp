/*
 * Checks the number-interpretation texts and the windows that show them. The shipped RTF resources
 * and hand-made samples go through RtfReader into a QTextDocument, and the tests check the result
 * as plain text, block and character formats, and counts of contentsChange insertions. The window
 * opened by actHelpdeutungen is checked through the main window: it is opened only once, and it is
 * rebuilt after it is closed. The one-digit dialog goes through the answerer's dialog step. The
 * about box is checked by laying out its credits again and by driving its fade tick by tick. Only
 * the tests that need the main window call StartMain.
 */
#include "GuiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

#include "app/ResourceReader.h"
#include "app/MainWindow.h"
#include "interpretations/AboutBox.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include "interpretations/FrmDlgZahlendeutung.h"
#include "interpretations/FormZahlendeutung.h"
#include "platform/RtfReader.h"

namespace {

// The array is indexed by digit and holds UTF-8 text, hence fromUtf8 where it is used.
const char *kHeadings[] = {"DIE NULL", "DIE EINS",  "DIE ZWEI",   "DIE DREI", "DIE VIER",
                           "DIE FÜNF", "DIE SECHS", "DIE SIEBEN", "DIE ACHT", "DIE NEUN"};

// Reads into a fresh document and keeps only its plain text, so formatting plays no part in these
// comparisons.
QString PlainOf(const QByteArray &rtf) {
    QTextDocument doc;
    RtfReader::Load(rtf, &doc);
    return doc.toPlainText();
}

} // namespace

using InterpretationsTest = GuiTest;

// No backslash or brace may remain in Z0 to Z9, so no control word or group leaked into the text;
// "zd" holds all ten headings.
TEST_F(InterpretationsTest, ShippedTextsReadWithHeadingsAndUmlauts) {
    for (int digit = 0; digit <= 9; ++digit) {
        const QString text = PlainOf(Resource::TRcData(QStringLiteral("Z%1").arg(digit)).Bytes());
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(kHeadings[digit]))) << digit;
        EXPECT_TRUE(text.contains(QStringLiteral("Stärken"))) << digit;
        EXPECT_FALSE(text.contains(u'\\')) << digit;
        EXPECT_FALSE(text.contains(u'{')) << digit;
    }
    const QString all = PlainOf(Resource::TRcData(QStringLiteral("zd")).Bytes());
    for (const char *heading : kHeadings)
        EXPECT_TRUE(all.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_TRUE(all.contains(QStringLiteral("Fünf ist die Zahl des Merkur")));
    // The short texts agree with the long ones.
    StartMain();
    // ZahlText belongs to the main window, which is why StartMain is needed first.
    EXPECT_TRUE(main->ZahlText(QStringLiteral("5")).contains(QStringLiteral("Merkur")));
    EXPECT_TRUE(PlainOf(Resource::TRcData(QStringLiteral("Z5")).Bytes()).contains(QStringLiteral("Merkur")));
}

TEST_F(InterpretationsTest, ReaderKeepsFormattingAndSurvivesBrokenInput) {
    QTextDocument doc;
    RtfReader::Load(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
                               "\\pard\\qc\\b\\fs40\\cf1 Titel\\b0\\par\\pard Gr\\'fc\\'dfe \\i kursiv\\i0  "
                               "\\ul unter\\ulnone  \\u8364? Ende\\par}"),
                    &doc);
    ASSERT_GE(doc.blockCount(), 2);
    const QTextBlock first = doc.firstBlock();
    EXPECT_EQ(first.text(), QStringLiteral("Titel"));
    EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
    const QTextCharFormat title = first.begin().fragment().charFormat();
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    // \fs40 is 40 half-points, which is 20 points.
    EXPECT_EQ(title.fontPointSize(), 20.0);
    EXPECT_EQ(title.foreground().color(), QColor(255, 0, 0));
    const QTextBlock second = first.next();
    EXPECT_EQ(second.text(), QStringLiteral("Grüße kursiv unter € Ende"));
    EXPECT_EQ(second.blockFormat().alignment(), Qt::AlignLeft);
    bool sawItalic = false, sawUnderline = false;
    // Formats can split a block into several fragments, so each fragment is scanned for the italic
    // or underlined word.
    for (auto it = second.begin(); !it.atEnd(); ++it) {
        sawItalic |= it.fragment().charFormat().fontItalic() && it.fragment().text().contains(QStringLiteral("kursiv"));
        sawUnderline |=
            it.fragment().charFormat().fontUnderline() && it.fragment().text().contains(QStringLiteral("unter"));
    }
    EXPECT_TRUE(sawItalic);
    EXPECT_TRUE(sawUnderline);

    // Broken input gives the text that can be read, and nothing else.
    const std::pair<const char *, const char *> broken[] = {
        {"", ""},
        {"{", ""},
        {"}}}}", ""},
        {"{\\rtf1 abc", "abc"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'4", "a"},
        {"\\", ""},
        {"{\\rtf1 \\u", ""},
        {"{\\rtf1 \\fs99999999999999999 x}", "x"},
        {"{{{{{{{{", ""},
        {"{\\*\\x {y} z} ok}", " ok"},
        {"{\\colortbl \\red300;}{\\cf5 farbig}", "farbig"},
    };
    // Truncated escapes, unbalanced braces, a huge \fs, an ignorable \* group with a nested group,
    // and colours out of range: only the readable text survives.
    for (const auto &[rtf, plain] : broken)
        EXPECT_EQ(PlainOf(QByteArray(rtf)), QString::fromUtf8(plain)) << rtf;
    // Stray closing braces are skipped, and reading continues after them.
    EXPECT_EQ(PlainOf("}}{\\b fett}}} weiter"), QStringLiteral("fett weiter"));
    EXPECT_EQ(PlainOf("{\\*\\geheim nicht}sichtbar"), QStringLiteral("sichtbar"));
}

// Linear by construction, checked without a clock: the text goes into the document once per run
// of one look, however long the run, and a brace adds nothing. A reader that inserted character
// by character would make millions of insertions here. bench/RtfBench times the same inputs.
TEST_F(InterpretationsTest, ReaderInsertsTextInRunsAndCapsItsDepth) {
    // Counts contentsChange signals that add characters; the connection is dropped so later
    // document work is not counted.
    const auto insertions = [](const QByteArray &rtf, QTextDocument &doc) {
        int count = 0;
        const QMetaObject::Connection c =
            QObject::connect(&doc, &QTextDocument::contentsChange, [&](int, int, int added) { count += added > 0; });
        RtfReader::Load(rtf, &doc);
        QObject::disconnect(c);
        return count;
    };
    QByteArray plain = "{\\rtf1 ";
    plain += QByteArray(5 * 1024 * 1024, 'x');
    plain += '}';
    QTextDocument doc;
    // One run of 5 MiB is inserted once. characterCount includes the document's closing paragraph
    // separator, hence the +1.
    EXPECT_LE(insertions(plain, doc), 2);
    EXPECT_EQ(doc.characterCount(), 5 * 1024 * 1024 + 1);

    QByteArray mixed = "{\\rtf1 ";
    for (int i = 0; i < 1000; ++i)
        mixed += "\\b fett\\b0  normal ";
    mixed += '}';
    QTextDocument runs;
    // Each of the 1000 repeats has a bold run and a normal run, 2000 in all, plus the same slack
    // of 2.
    EXPECT_LE(insertions(mixed, runs), 2000 + 2); // one per run of one look
    EXPECT_EQ(runs.toPlainText().count(QStringLiteral("fett")), 1000);

    // 20 MiB of open braces never close; with the depth capped, the text is still read as one
    // insertion.
    QByteArray deep(20 * 1024 * 1024, '{');
    deep += "\\b tief";
    QTextDocument deepDoc;
    EXPECT_LE(insertions(deep, deepDoc), 2);
    EXPECT_EQ(deepDoc.toPlainText(), QStringLiteral("tief"));
    // Deep groups still close in order.
    EXPECT_EQ(PlainOf(QByteArray(1000, '{') + "a" + QByteArray(1000, '}') + "b"), QStringLiteral("ab"));
}

TEST_F(InterpretationsTest, TheWindowOpensOnceAndReopensFresh) {
    StartMain();
    // The window opens as the active document, scrolled to the top with no selection.
    Child<QAction>(main, "actHelpdeutungen")->trigger();
    auto *first = qobject_cast<TFormZahlendeutung *>(main->ActiveDocument());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("1 - Zahlendeutung"));
    EXPECT_TRUE(Child<QTextEdit>(first, "RichEdit1")->toPlainText().contains(QStringLiteral("DIE NEUN")));
    EXPECT_EQ(Child<QTextEdit>(first, "RichEdit1")->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(Child<QTextEdit>(first, "RichEdit1")->textCursor().hasSelection());
    // With this window active, the file menu has Save and Print disabled.
    main->Datei1Click();
    EXPECT_FALSE(Child<QAction>(main, "actSpeichern")->isEnabled());
    EXPECT_FALSE(Child<QAction>(main, "actDrucken")->isEnabled());
    Child<QAction>(main, "actHelpdeutungen")->trigger();
    EXPECT_EQ(main->DocumentWindows().size(), 1);
    EXPECT_EQ(main->findChild<TFormZahlendeutung *>(), first);

    // The scroll is moved before closing so that a reopened window at 0 proves it was rebuilt
    // rather than reused.
    Child<QTextEdit>(first, "RichEdit1")->verticalScrollBar()->setValue(200);
    first->SubWindow()->close();
    // Closing goes through deleteLater, so without Flush the old window would still be found.
    Flush();
    EXPECT_EQ(main->findChild<TFormZahlendeutung *>(), nullptr);
    EXPECT_FALSE(Child<QMenu>(main, "mnuFenster")->menuAction()->isEnabled());
    Child<QAction>(main, "actHelpdeutungen")->trigger();
    auto *fresh = qobject_cast<TFormZahlendeutung *>(main->ActiveDocument());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(Child<QTextEdit>(fresh, "RichEdit1")->verticalScrollBar()->value(), 0);
}

TEST_F(InterpretationsTest, TheDialogShowsOneDigitAndOkCloses) {
    // The dialog lives on the stack; ShowDigit reaches the answerer's Exec, whose step must see
    // this same object.
    TfrmDlgZahlendeutung dialog;
    answerer.dialogSteps.push_back([&dialog](QDialog *shown) {
        EXPECT_EQ(shown, &dialog);
        Child<QPushButton>(&dialog, "OKButton")->click();
    });
    EXPECT_EQ(dialog.ShowDigit(QStringLiteral("0")), QDialog::Accepted);
    EXPECT_TRUE(Child<QTextEdit>(&dialog, "RichEdit1")->toPlainText().startsWith(QStringLiteral("DIE NULL")));
    EXPECT_FALSE(Child<QTextEdit>(&dialog, "RichEdit1")->isEnabled());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zahlendeutung"));
    dialog.resize(645, 429);
    dialog.show();
    QApplication::processEvents();
    // Centred in Panel1 using integer division: x = (panel width − button width) / 2.
    EXPECT_EQ(Child<QPushButton>(&dialog, "OKButton")->x(),
              (Child<QWidget>(&dialog, "Panel1")->width() - Child<QPushButton>(&dialog, "OKButton")->width()) / 2);
}

// The credits wrap between words only: "GPL-3.0-or-later" is read on one line.
TEST_F(InterpretationsTest, AboutBoxKeepsTheLicenceNameOnOneLine) {
    TAboutBox box;
    box.show();
    QApplication::processEvents();
    // Lays out the label's text again with its font, no margin and its contents width, so the line
    // breaks can be read from a QTextLayout.
    QTextDocument layout;
    layout.setDefaultFont(Child<QLabel>(&box, "Credits")->font());
    layout.setDocumentMargin(0);
    layout.setPlainText(Child<QLabel>(&box, "Credits")->text());
    layout.setTextWidth(Child<QLabel>(&box, "Credits")->contentsRect().width());
    ASSERT_GT(layout.size().height(), 0); // laid out
    const QTextCursor first = layout.find(QStringLiteral("GPL-"));
    const QTextCursor last = layout.find(QStringLiteral("later"));
    ASSERT_FALSE(first.isNull() || last.isNull());
    ASSERT_EQ(first.block(), last.block());
    const QTextLayout *lines = first.block().layout();
    const int start = first.selectionStart() - first.block().position();
    // selectionEnd − 1 is the last character of "later"; both positions are relative to the block.
    const int end = last.selectionEnd() - 1 - first.block().position();
    EXPECT_EQ(lines->lineForTextPosition(start).lineNumber(), lines->lineForTextPosition(end).lineNumber());
    // More than one line, so the same-line check is not met trivially.
    EXPECT_GT(lines->lineCount(), 1); // the line is long enough to wrap
}

TEST_F(InterpretationsTest, AboutBoxFadesInAndOut) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Kalvora"));
    EXPECT_TRUE(Child<QLabel>(&box, "ProductVersion")->text().startsWith(QStringLiteral("Version ")));
    // The ticks are driven by hand; the running timer only tells when the fade is over.
    int ticks = 0;
    // The timer stays active until the fade-in ends; the bound of 100 stops the loop if it never
    // does.
    while (box.FadeTimer()->isActive() && ticks < 100) {
        box.Tick();
        ++ticks;
    }
    // Fading in from nothing to 255 takes 52 ticks.
    EXPECT_EQ(ticks, 52);
    EXPECT_EQ(box.Opacity(), 255);
    EXPECT_FALSE(box.close()); // refused while visible
    box.show();
    bool closed = false;
    QObject::connect(&box, &QDialog::finished, &box, [&] { closed = true; });
    Child<QPushButton>(&box, "OKButton")->click();
    // OK starts the fade-out and disables the box; up to 60 ticks must bring it to finished with
    // opacity 0.
    EXPECT_FALSE(box.isEnabled());
    for (int i = 0; i < 60 && !closed; ++i)
        box.Tick();
    EXPECT_TRUE(closed);
    EXPECT_EQ(box.Opacity(), 0);
}
