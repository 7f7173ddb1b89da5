// The spelling variants window as a practitioner uses it from the chart editor, and the
// calculation path of the rows from the birth date. Widgets are found by their object names.

#include "GuiTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

#include "app/MainWindow.h"
#include "charts/ErgebnisGrid.h"
#include "charts/FrmNamensvarianten.h"
#include "charts/FrmNumeroskop.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/RechenwegView.h"
#include "dictionary/FactoryFirstNames.h"
#include "engine/FormatedText.h"
#include "engine/Namensvarianten.h"
#include "platform/Codec.h"
#include "pyramids/FrmDreiecke.h"

using enum TNumeroskopRechnung::Row;
using enum TNumeroskopRechnung::Column;
using V = TFrmNamensvarianten;

namespace {

class NameVariantsTest : public GuiTest {
protected:
    // A chart editor with the name typed in.
    TFrmNumeroskop *Editor(const QString &first = QStringLiteral("max"),
                           const QString &last = QStringLiteral("mustermann")) {
        StartMain();
        Child<QAction>(main, "actNumeroskoperstellen")->trigger();
        auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
        for (const auto &[field, text] : {std::pair{"edtVornamen", first}, std::pair{"edtNachname", last}}) {
            auto *edit = Child<QLineEdit>(editor, field);
            edit->setFocus();
            TypeHere(edit, text);
        }
        return editor;
    }

    QPoint CellCenter(TFrmNumeroskop *editor, int row) {
        auto *grid = editor->findChild<TErgebnisGrid *>();
        return grid->visualRect(grid->Model()->IndexOf(row, colDaten)).center();
    }

    // The variants window from the context menu of a grid row.
    TFrmNamensvarianten *Variants(TFrmNumeroskop *editor, int row = rowVornamen) {
        auto *grid = editor->findChild<TErgebnisGrid *>();
        EXPECT_TRUE(
            ChooseFromContextMenu(grid->viewport(), CellCenter(editor, row), QStringLiteral("Namensvarianten...")));
        auto *variants = editor->findChild<TFrmNamensvarianten *>(QStringLiteral("FrmNamensvarianten"));
        EXPECT_NE(variants, nullptr);
        return variants;
    }

    // The wish set as a user does: the arrow keys in the spin box.
    static void SetByKeys(QSpinBox *spin, int value) {
        spin->setFocus();
        while (spin->value() != value) {
            const int before = spin->value();
            KeyboardKey(spin, spin->value() < value ? Qt::Key_Up : Qt::Key_Down);
            if (spin->value() == before)
                break;
        }
        EXPECT_EQ(spin->value(), value);
    }

    static QRect CellRect(QTreeWidget *list, QTreeWidgetItem *item, int column) {
        return list->visualRect(list->indexFromItem(item, column));
    }

    static QString Label(TFrmNamensvarianten *v) { return Child<QLabel>(v, "lblErgebnis")->text(); }
};

} // namespace

// Opened from the first names' row: the whole name, no wish yet (the name's own numbers are
// said instead of a list that starts with the name as written); a wish chosen searches it.
TEST_F(NameVariantsTest, FromTheFirstNameRowTheWholeNameWithoutAWish) {
    TFrmNumeroskop *editor = Editor();
    TFrmNamensvarianten *variants = Variants(editor, rowVornamen);
    ASSERT_TRUE(variants);
    EXPECT_EQ(Child<QLineEdit>(variants, "edtName")->text(), QStringLiteral("Max Mustermann"));
    auto *wish = Child<QSpinBox>(variants, "spnZiel");
    EXPECT_EQ(wish->value(), 0);
    EXPECT_TRUE(wish->text().trimmed().isEmpty());
    auto *list = Child<QTreeWidget>(variants, "lstVarianten");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(Label(variants).startsWith(QStringLiteral("Bitte die gewünschte Zahl wählen.")));
    EXPECT_TRUE(Label(variants).contains(QStringLiteral("Zahlenkette 49 / 13 / 4"))) << Label(variants).toStdString();

    SetByKeys(wish, 2);
    ASSERT_GT(list->topLevelItemCount(), 0);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        EXPECT_EQ(FinalNumber(Codec::FromQ(item->text(V::colText))), 2);
        EXPECT_TRUE(item->text(V::colText).contains(QStringLiteral("M"))) << "the surname is searched too";
    }
}

// A triangle no name has is refused with its reason; a search of one change says "1 Änderung".
TEST_F(NameVariantsTest, AnImpossibleTriangleAndOneChangeAreSaidInGerman) {
    TFrmNamensvarianten *variants = Variants(Editor());
    auto *wish = Child<QSpinBox>(variants, "spnZiel");
    SetByKeys(wish, 7);
    auto *triangle = Child<QLineEdit>(variants, "edtDreieck");
    triangle->setFocus();
    KeyboardType(triangle, QStringLiteral("124"));
    EXPECT_EQ(Child<QTreeWidget>(variants, "lstVarianten")->topLevelItemCount(), 0);
    EXPECT_EQ(Label(variants), QStringLiteral("Kein Name hat dieses goldene Dreieck: seine dritte Ziffer ist die "
                                              "Quersumme der beiden ersten, hier 3."));
    triangle->clear();

    // "Ute" reaches some wishes with no single change.
    TVariantRequest request;
    request.name = FString("Ute");
    request.maxChanges = 1;
    request.firstNames = FactoryFirstNames();
    for (request.target = 1; request.target <= 9 && !SpellingVariants(request).empty(); ++request.target) {
    }
    ASSERT_LE(request.target, 9);
    // A name beyond the bound, pasted: refused in German, not searched for long.
    auto *name = Child<QLineEdit>(variants, "edtName");
    name->setFocus();
    name->selectAll();
    KeyboardPaste(name, QString(1001, u'a'));
    KeyboardKey(name, Qt::Key_Return);
    EXPECT_EQ(Label(variants), QStringLiteral("Der Name ist zu lang für die Suche nach Schreibweisen: höchstens 1.000 "
                                              "Zeichen, dieser hat 1.001."));
    name->selectAll();
    KeyboardType(name, QStringLiteral("Ute"));
    SetByKeys(Child<QSpinBox>(variants, "spnAenderungen"), 1);
    SetByKeys(wish, request.target);
    EXPECT_EQ(Label(variants), QStringLiteral("Keine Schreibweise mit höchstens 1 Änderung erreicht diesen Wunsch."));
}

// Every row shows its personality and heart numbers as the text has them; ticked, "Herzzahl
// soll bleiben" keeps the name's own; a click on a heading sorts by it, on "Nr." back to best first.
TEST_F(NameVariantsTest, PersonalityAndHeartNumbersFilteredAndSorted) {
    TFrmNamensvarianten *variants = Variants(Editor());
    SetByKeys(Child<QSpinBox>(variants, "spnZiel"), 7);
    auto *list = Child<QTreeWidget>(variants, "lstVarianten");
    ASSERT_GT(list->topLevelItemCount(), 1);
    const auto recomputed = [&](bool heartKept) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list->topLevelItem(i);
            const TFormatedText t(Codec::FromQ(item->text(V::colText)));
            EXPECT_EQ(item->text(V::colPersonality), Codec::ToQ(t.ConsonantNumber()));
            EXPECT_EQ(item->text(V::colHeart), Codec::ToQ(t.VowelNumber()));
            if (heartKept) {
                EXPECT_TRUE(item->text(V::colHeart).endsWith(QLatin1Char('4'))) << item->text(V::colText).toStdString();
            }
        }
    };
    recomputed(false);
    auto *heart = Child<QCheckBox>(variants, "chkHerz");
    QTest::mouseClick(heart, Qt::LeftButton, {}, QPoint(8, heart->height() / 2));
    ASSERT_TRUE(heart->isChecked());
    ASSERT_GT(list->topLevelItemCount(), 0);
    recomputed(true);

    QHeaderView *header = list->header();
    const auto clickHeading = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 6, header->height() / 2));
    };
    clickHeading(V::colChanges);
    clickHeading(V::colChanges); // descending
    EXPECT_GE(list->topLevelItem(0)->text(V::colChanges).toInt(),
              list->topLevelItem(list->topLevelItemCount() - 1)->text(V::colChanges).toInt());
    EXPECT_NE(list->topLevelItem(0)->text(V::colNr), QStringLiteral("1"));
    clickHeading(V::colNr);
    if (header->sortIndicatorOrder() != Qt::AscendingOrder)
        clickHeading(V::colNr);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        EXPECT_EQ(list->topLevelItem(i)->text(V::colNr), QString::number(i + 1));
}

// A click chooses a variant: its calculation path; a double click brings its pyramid to the
// front, the list stepping aside until its chart is active again.
TEST_F(NameVariantsTest, ChosenItsPathDoubleClickedItsPyramidInFront) {
    TFrmNumeroskop *editor = Editor();
    TFrmNamensvarianten *variants = Variants(editor);
    SetByKeys(Child<QSpinBox>(variants, "spnZiel"), 7);
    auto *list = Child<QTreeWidget>(variants, "lstVarianten");
    ASSERT_GT(list->topLevelItemCount(), 2);
    QTreeWidgetItem *second = list->topLevelItem(1);
    const QString spelling = second->text(V::colText);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(list, second, V::colText).center());
    ASSERT_TRUE(editor->Rechenweg());
    EXPECT_TRUE(editor->Rechenweg()->isVisible());
    const QString path = editor->Rechenweg()->PlainText();
    EXPECT_TRUE(path.contains(QStringLiteral("Schreibweise ") + spelling)) << path.toStdString();
    EXPECT_TRUE(path.contains(QStringLiteral("(") + second->text(V::colChain) + QStringLiteral(")")))
        << path.toStdString();

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellRect(list, second, V::colText).center());
    TFrmDreiecke *pyramid = main->FindPyramide(NormalizeText(Codec::FromQ(spelling)));
    ASSERT_TRUE(pyramid);
    EXPECT_EQ(main->ClientArea()->activeSubWindow(), pyramid->SubWindow());
    EXPECT_FALSE(variants->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == main.get(); }, 5000));

    main->ClientArea()->setActiveSubWindow(editor->SubWindow());
    EXPECT_TRUE(variants->isVisible());
}

// Ticked spellings go into the shortlist, which keeps them over other wishes; each takes a
// note; the shortlist prints through the report or goes into a PDF for the client.
TEST_F(NameVariantsTest, AShortlistWithNotesPrintedAndSavedAsPdf) {
    TFrmNamensvarianten *variants = Variants(Editor());
    auto *wish = Child<QSpinBox>(variants, "spnZiel");
    SetByKeys(wish, 7);
    auto *list = Child<QTreeWidget>(variants, "lstVarianten");
    auto *shortlist = Child<QTreeWidget>(variants, "lstVorschlaege");
    ASSERT_GT(list->topLevelItemCount(), 2);
    QStringList ticked;
    for (int i : {0, 2}) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellRect(list, item, V::colNr).center());
        KeyboardKey(list, Qt::Key_Space);
        EXPECT_EQ(item->checkState(V::colNr), Qt::Checked);
        ticked << item->text(V::colText);
    }
    ASSERT_EQ(shortlist->topLevelItemCount(), 2);
    SetByKeys(wish, 3); // another wish: the shortlist stays
    ASSERT_EQ(shortlist->topLevelItemCount(), 2);
    EXPECT_EQ(shortlist->topLevelItem(1)->text(V::slText), ticked[1]);

    // A note, typed into the note cell after F2.
    QTreeWidgetItem *first = shortlist->topLevelItem(0);
    QTest::mouseClick(shortlist->viewport(), Qt::LeftButton, {}, CellRect(shortlist, first, V::slNote).center());
    KeyboardKey(shortlist, Qt::Key_F2);
    auto *note = shortlist->findChild<QLineEdit *>(QStringLiteral("edtNotiz"));
    ASSERT_TRUE(note);
    KeyboardType(note, QStringLiteral("klingt wie bisher"));
    KeyboardKey(note, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shortlist->topLevelItem(0)->text(V::slNote) == QStringLiteral("klingt wie bisher"); }, 5000));

    const QString pdf = home->path() + QStringLiteral("/vorschlaege.pdf");
    answerer.fileAnswers.push_back({pdf});
    QTest::mouseClick(Child<QPushButton>(variants, "btnPdf"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pdf); }, 5000));
    const QString text = PdfText(pdf);
    for (const QString &expected :
         {QStringLiteral("Namensvorschläge für Max Mustermann"), ticked[0], ticked[1],
          QStringLiteral("Notiz: klingt wie bisher"), QStringLiteral("Geändert: "), QStringLiteral("Herzzahl")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Noted as every PDF file written is.
    EXPECT_EQ(main->statusBar()->currentMessage(),
              QStringLiteral("PDF-Datei '") + QDir::toNativeSeparators(pdf) + QStringLiteral("' geschrieben."));

    // Removed from the shortlist: its tick goes too; printed through the preview.
    QTest::mouseClick(shortlist->viewport(), Qt::LeftButton, {},
                      CellRect(shortlist, shortlist->topLevelItem(1), V::slText).center());
    QTest::mouseClick(Child<QPushButton>(variants, "btnEntfernen"), Qt::LeftButton);
    ASSERT_EQ(shortlist->topLevelItemCount(), 1);
    main->PrinterFile = home->path() + QStringLiteral("/gedruckt.pdf");
    answerer.previewAnswer = true;
    QTest::mouseClick(Child<QPushButton>(variants, "btnDrucken"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(main->PrinterFile); }, 5000));
    const QString printed = PdfText(main->PrinterFile);
    EXPECT_TRUE(printed.contains(ticked[0]));
    EXPECT_FALSE(printed.contains(ticked[1]));
}

// F2 on the rows from the birth date: their derivation from the date; an incomplete date says so.
TEST_F(NameVariantsTest, TheRowsFromTheBirthDateShowTheirPath) {
    TFrmNumeroskop *editor = Editor();
    auto *date = Child<QLineEdit>(editor, "medtGeburtstag");
    date->setFocus();
    date->setCursorPosition(0);
    TypeHere(date, QStringLiteral("2902"));
    auto *grid = editor->findChild<TErgebnisGrid *>();
    const auto pathOf = [&](int row) {
        grid->setFocus();
        grid->setCurrentIndex(grid->Model()->IndexOf(row, colDaten));
        QTest::keyClick(grid, Qt::Key_F2);
        return editor->Rechenweg() ? editor->Rechenweg()->PlainText() : QString();
    };
    const QString incomplete = pathOf(rowSchicksalszahl);
    EXPECT_TRUE(incomplete.contains(QStringLiteral("Das Geburtsdatum ist unvollständig"))) << incomplete.toStdString();
    EXPECT_FALSE(incomplete.contains(QStringLiteral("nicht aus einem eigenen Text")));

    date->setFocus();
    date->setCursorPosition(6);
    TypeHere(date, QStringLiteral("1960"));
    const struct {
        int row;
        QStringList parts;
    } cases[] = {
        {rowSchicksalszahl,
         {"Quersumme aller Ziffern", "29 → 11 → 2", "1960 → 16 → 7", "Summe: 2 + 9 + 0 + 2 + 1 + 9 + 6 + 0 = 29",
          "Quersumme: 29 → 11 → 2 (29 / 11 / 2)"}},
        {rowTag, {"Quersumme des Tages", "Summe: 2 + 9 = 11", "Quersumme: 11 → 2 (2)"}},
        {rowMonat, {"Quersumme des Monats", "02 → 2", "Quersumme: 2 (2)"}},
        {rowJahr, {"Quersumme des Jahres", "Summe: 1 + 9 + 6 + 0 = 16", "Quersumme: 16 → 7 (7)"}},
        {rowSternzeichen, {"aus Tag und Monat", "Geburtstag 29.02.: Fische (20.02. bis 20.03.)"}},
    };
    for (const auto &c : cases) {
        const QString path = pathOf(c.row);
        for (const QString &part : c.parts)
            EXPECT_TRUE(path.contains(part)) << c.row << ": " << part.toStdString() << "\n" << path.toStdString();
    }
}
