// The date search window driven as a user does: range, wish, weekdays, the calendar's months
// and days, the list's sorting and double click, printing to PDF, help.

#include "GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractButton>
#include <QSet>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "charts/ErgebnisGrid.h"
#include "charts/FrmNumeroskop.h"
#include "charts/FrmTerminsuche.h"
#include "charts/NumeroskopRechnung.h"
#include "charts/Report.h"
#include "charts/TerminKalender.h"
#include "engine/Terminsuche.h"
#include "pyramids/FrmDreiecke.h"
#include "util/Cp1252.h"

namespace {

bool InOrder(const QString &text, const QStringList &texts) {
    qsizetype at = 0;
    for (const QString &t : texts) {
        at = text.indexOf(t, at);
        if (at < 0) {
            ADD_FAILURE() << "missing or out of order: " << t.toStdString() << "\nin: " << text.toStdString();
            return false;
        }
        at += t.size();
    }
    return true;
}

QString Today(int addYears = 0) {
    const TDatum today = TTerminKalender::Today();
    return QDate(today.year, today.month, today.day).addYears(addYears).toString(QStringLiteral("dd.MM.yyyy"));
}

class TerminsucheTest : public GuiTest {
protected:
    TFrmTerminsuche *OpenFromMenu() {
        if (!main)
            StartMain();
        QAction *action = main->findChild<QAction *>(QStringLiteral("actTerminsuche"));
        EXPECT_NE(action, nullptr);
        action->trigger();
        auto *window = qobject_cast<TFrmTerminsuche *>(main->ActiveDocument());
        EXPECT_NE(window, nullptr);
        QApplication::setActiveWindow(main.get());
        return window;
    }
    template <class T> T *Find(QWidget *window, const char *name) {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Types a date into a date box as a user does: reached with the Tab key (its day chosen),
    // then the digits, each part moving on to the next once it is full.
    void TypeDate(QWidget *window, const char *name, QString date) {
        auto *edit = Find<QDateEdit>(window, name);
        edit->setFocus(Qt::TabFocusReason);
        KeyboardType(edit, date.remove(u'.'));
        KeyboardKey(edit, Qt::Key_Tab);
    }
    QStringList Column(QWidget *window, int column) {
        auto *list = Find<QTreeView>(window, "lstTermine");
        QStringList texts;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            texts << list->model()->index(r, column).data().toString();
        return texts;
    }
    static TNumeroskop Chart() {
        TNumeroskop chart;
        chart.Vorname = FString("Max");
        chart.Nachname = FString("Mustermann");
        chart.Geburtsdatum = FString("29.02.1960");
        chart.Geburtsort = FString("Hamburg");
        chart.Wohnort = L1252("Köln");
        return chart;
    }
    QStringList PrintTo(QWidget *window, const QString &name) {
        const QString pdf = home->path() + u'/' + name;
        main->PrinterFile = pdf;
        answerer.previewAnswer = true;
        const int before = answerer.previews;
        Find<QPushButton>(window, "btnDrucken")->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.previews > before; }, 5000));
        EXPECT_TRUE(QFile::exists(pdf));
        const QString text = PdfText(pdf);
        return text.split(u'\f', Qt::SkipEmptyParts);
    }
};

} // namespace

// A wish, a weekday and a range as typed; the list holds exactly the days the core finds.
TEST_F(TerminsucheTest, ChoosingAWishAWeekdayAndARangeAsAUserDoes) {
    TFrmTerminsuche *window = OpenFromMenu();
    EXPECT_EQ(Find<QDateEdit>(window, "datVon")->text(), Today());
    EXPECT_EQ(Find<QDateEdit>(window, "datBis")->text(), Today(1));
    TypeDate(window, "datVon", QStringLiteral("01.01.2027"));
    TypeDate(window, "datBis", QStringLiteral("31.12.2028"));
    ASSERT_EQ(Find<QDateEdit>(window, "datVon")->text(), QStringLiteral("01.01.2027"));
    ASSERT_EQ(Find<QDateEdit>(window, "datBis")->text(), QStringLiteral("31.12.2028"));
    EXPECT_EQ(Find<QLabel>(window, "lblAnzahl")->text(), QStringLiteral("731 Termine"));

    auto *wish = Find<QComboBox>(window, "cmbWunsch");
    wish->setFocus();
    KeyboardType(wish, QStringLiteral("6"));
    EXPECT_EQ(wish->currentText(), QStringLiteral("6"));
    for (const QString &chain : Column(window, 2))
        EXPECT_TRUE(chain.endsWith(u'6')) << chain.toStdString();
    for (const char *day : {"chkMo", "chkDi", "chkMi", "chkDo", "chkFr", "chkSo"})
        QTest::mouseClick(Find<QCheckBox>(window, day), Qt::LeftButton);
    const QStringList weekdays = Column(window, 1);
    ASSERT_FALSE(weekdays.isEmpty());
    EXPECT_EQ(weekdays.count(QStringLiteral("Samstag")), weekdays.size());

    TDatum from, to;
    Datum::Parse("01.01.2027", from);
    Datum::Parse("31.12.2028", to);
    const std::vector<TTermin> expected = Terminsuche::Search(from, to, {6, "", 0x20});
    QStringList dates;
    for (const TTermin &t : expected)
        dates << QString::fromStdString(Datum::Format(t.date));
    EXPECT_EQ(Column(window, 0), dates);
    EXPECT_EQ(Find<QLabel>(window, "lblAnzahl")->text(), QStringLiteral("%1 Termine").arg(expected.size()));

    // A golden triangle no date has is refused with its reason; a possible one narrows the list.
    auto *triangle = Find<QLineEdit>(window, "edtDreieck");
    triangle->setFocus();
    KeyboardType(triangle, QStringLiteral("495"));
    EXPECT_TRUE(Find<QLabel>(window, "lblMeldung")
                    ->text()
                    .startsWith(QStringLiteral("Kein Datum hat das Goldene Dreieck 4 / 9 / 5")));
    EXPECT_EQ(Find<QTreeView>(window, "lstTermine")->model()->rowCount(), 0);
    KeyboardKey(triangle, Qt::Key_Backspace);
    KeyboardType(triangle, QStringLiteral("4"));
    EXPECT_TRUE(Find<QLabel>(window, "lblMeldung")->text().isEmpty());
    for (const QString &code : Column(window, 3))
        EXPECT_EQ(code, QStringLiteral("4 / 9 / 4"));

    // A range that ends before it starts, and one of more than 1,000 years.
    const struct {
        const char *von, *bis, *message;
    } refused[] = {{"01.01.2027", "31.12.2026", "Der Zeitraum endet vor seinem Anfang."},
                   {"01.01.2000", "02.01.3000", "Der Zeitraum ist länger als 1.000 Jahre."}};
    for (const auto &row : refused) {
        TypeDate(window, "datVon", QString::fromLatin1(row.von));
        TypeDate(window, "datBis", QString::fromLatin1(row.bis));
        EXPECT_EQ(Find<QLabel>(window, "lblMeldung")->text(), QString::fromUtf8(row.message));
        EXPECT_EQ(Find<QTreeView>(window, "lstTermine")->model()->rowCount(), 0);
        EXPECT_TRUE(Find<QLabel>(window, "lblAnzahl")->text().isEmpty());
    }
}

// The month is chosen with the arrows, the month and year boxes and Pos1; a day clicked in the
// calendar is chosen in the list, and a day chosen in the list is shown in the calendar.
TEST_F(TerminsucheTest, TheCalendarsMonthsAndDaysFollowTheListAndTheKeys) {
    TFrmTerminsuche *window = OpenFromMenu();
    TypeDate(window, "datVon", QStringLiteral("01.01.2027"));
    TypeDate(window, "datBis", QStringLiteral("31.12.2027"));
    auto *wish = Find<QComboBox>(window, "cmbWunsch");
    wish->setFocus();
    KeyboardType(wish, QStringLiteral("2"));
    auto *calendar = window->findChild<TTerminKalender *>();
    ASSERT_NE(calendar, nullptr);
    auto *month = Find<QComboBox>(window, "cmbMonat");
    auto *year = Find<QSpinBox>(window, "spnJahr");

    year->setFocus();
    KeyboardKey(year, Qt::Key_A, Qt::ControlModifier);
    KeyboardType(year, QStringLiteral("2027"));
    month->setFocus();
    KeyboardType(month, QStringLiteral("M")); // März
    EXPECT_EQ(calendar->Year(), 2027);
    EXPECT_EQ(calendar->Month(), 3);
    QTest::mouseClick(Find<QPushButton>(window, "btnMonatVor"), Qt::LeftButton);
    EXPECT_EQ(calendar->Month(), 4);
    EXPECT_EQ(month->currentText(), QStringLiteral("April"));
    QTest::mouseClick(Find<QPushButton>(window, "btnMonatZurueck"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(window, "btnMonatZurueck"), Qt::LeftButton);
    EXPECT_EQ(calendar->Month(), 2);

    // A day that meets the wish (in February 2027), clicked, is chosen in the list.
    auto *list = Find<QTreeView>(window, "lstTermine");
    int row = -1;
    for (int r = 0; r < list->model()->rowCount() && row < 0; ++r)
        if (list->model()->index(r, 0).data().toString().endsWith(QStringLiteral(".02.2027")))
            row = r;
    ASSERT_GE(row, 0);
    TDatum day;
    ASSERT_TRUE(Datum::Parse(list->model()->index(row, 0).data().toString().toStdString(), day));
    EXPECT_TRUE(calendar->Meets(day));
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->DayRect(day).center());
    EXPECT_EQ(list->currentIndex().row(), row);
    EXPECT_TRUE(Find<QLabel>(window, "lblTag")->text().endsWith(QStringLiteral("erfüllt den Wunsch")));
    // The next day does not meet it (its chain ends one higher): nothing is chosen in the list.
    const TDatum next{day.day + 1 <= Datum::DaysInMonth(2, 2027) ? day.day + 1 : day.day - 1, 2, 2027};
    EXPECT_FALSE(calendar->Meets(next));
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->DayRect(next).center());
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(Find<QLabel>(window, "lblTag")->text().endsWith(QStringLiteral("erfüllt den Wunsch nicht")));

    // Keys in the calendar: a week on, a month on, Pos1 for today.
    calendar->setFocus();
    KeyboardKey(calendar, Qt::Key_Down);
    EXPECT_EQ(Datum::DayNumber(calendar->Chosen()), Datum::DayNumber(next) + 7);
    KeyboardKey(calendar, Qt::Key_PageDown);
    EXPECT_EQ(month->currentText(), QStringLiteral("März"));
    KeyboardKey(calendar, Qt::Key_Home);
    EXPECT_EQ(calendar->Chosen(), TTerminKalender::Today());
    QTest::mouseClick(Find<QPushButton>(window, "btnMonatVor"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(window, "btnHeute"), Qt::LeftButton);
    EXPECT_EQ(calendar->Chosen(), TTerminKalender::Today());
    EXPECT_EQ(year->value(), TTerminKalender::Today().year);
    EXPECT_EQ(month->currentIndex() + 1, TTerminKalender::Today().month);

    // A day chosen in the list shows its month.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
    EXPECT_EQ(calendar->Month(), 12);
    EXPECT_EQ(calendar->Year(), 2027);
}

// A click on a header sorts by that column; a double click opens the date's pyramid.
TEST_F(TerminsucheTest, TheListSortsByAColumnAndADoubleClickOpensThePyramid) {
    TFrmTerminsuche *window = OpenFromMenu();
    TypeDate(window, "datVon", QStringLiteral("27.02.1960"));
    TypeDate(window, "datBis", QStringLiteral("02.03.1960"));
    auto *list = Find<QTreeView>(window, "lstTermine");
    QHeaderView *header = list->header();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 8, header->height() / 2));
    };
    EXPECT_EQ(Column(window, 0), QStringList({"27.02.1960", "28.02.1960", "29.02.1960", "01.03.1960", "02.03.1960"}));
    clickHeader(2);
    // By the chain's end, then its total.
    EXPECT_EQ(Column(window, 2), QStringList({"28 / 10 / 1", "20 / 2", "29 / 11 / 2", "21 / 3", "27 / 9"}));
    QStringList ends;
    clickHeader(2);
    ends.clear();
    for (const QString &chain : Column(window, 2))
        ends << chain.right(1);
    EXPECT_TRUE(std::is_sorted(ends.rbegin(), ends.rend())) << ends.join(u',').toStdString();
    clickHeader(1);
    EXPECT_EQ(Column(window, 1).first(), QStringLiteral("Montag"));
    EXPECT_EQ(Column(window, 1).last(), QStringLiteral("Sonntag"));

    clickHeader(0);
    const int row = static_cast<int>(Column(window, 0).indexOf(QStringLiteral("29.02.1960")));
    ASSERT_GE(row, 0);
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    auto *pyramid = qobject_cast<TFrmDreiecke *>(main->ActiveDocument());
    ASSERT_NE(pyramid, nullptr);
    EXPECT_TRUE(pyramid->windowTitle().endsWith(QStringLiteral("Datum Mischfeld-Pyramide zu 29.02.1960")))
        << pyramid->windowTitle().toStdString();

    // So does a double click on a day of the calendar, which shows where the range begins.
    auto *calendar = window->findChild<TTerminKalender *>();
    const TDatum day{28, 2, 1960};
    QTest::mouseDClick(calendar, Qt::LeftButton, {}, calendar->DayRect(day).center());
    pyramid = qobject_cast<TFrmDreiecke *>(main->ActiveDocument());
    ASSERT_NE(pyramid, nullptr);
    EXPECT_TRUE(pyramid->windowTitle().endsWith(QStringLiteral("Datum Mischfeld-Pyramide zu 28.02.1960")));
}

// From a chart's grid: its numbers are the wishes offered, the Schicksalszahl is wished, and the
// printed list and calendar page name the person.
TEST_F(TerminsucheTest, AChartGivesTheWishAndThePrintedPagesNameThePerson) {
    StartMain();
    main->OpenNumeroskop(Chart());
    auto *editor = qobject_cast<TFrmNumeroskop *>(main->ActiveDocument());
    ASSERT_NE(editor, nullptr);
    auto *grid = editor->findChild<TErgebnisGrid *>(QStringLiteral("strngrdAusgabe"));
    ASSERT_NE(grid, nullptr);
    const QPoint cell = grid->visualRect(grid->Model()->IndexOf(TNumeroskopRechnung::rowVornamen, 1)).center();
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), cell, QStringLiteral("Termine zu diesem Numeroskop...")));
    auto *window = qobject_cast<TFrmTerminsuche *>(main->ActiveDocument());
    ASSERT_NE(window, nullptr);
    QApplication::setActiveWindow(main.get());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("Terminsuche für Max Mustermann")));
    auto *wish = Find<QComboBox>(window, "cmbWunsch");
    EXPECT_EQ(wish->currentText(), QStringLiteral("wie die Schicksalszahl"));
    EXPECT_EQ(Find<QLabel>(window, "lblBezug")->text(),
              QStringLiteral("Numeroskop für Max Mustermann: Schicksalszahl 2, GeburtsTAGszahl 2, Name 4"));
    for (const QString &chain : Column(window, 2))
        EXPECT_TRUE(chain.endsWith(u'2'));
    wish->setFocus();
    KeyboardType(wish, QStringLiteral("w")); // the next "wie ...": the GeburtsTAGszahl
    EXPECT_EQ(wish->currentText(), QStringLiteral("wie die GeburtsTAGszahl"));
    KeyboardKey(wish, Qt::Key_Down);
    EXPECT_EQ(wish->currentText(), QStringLiteral("wie der Name"));
    for (const QString &chain : Column(window, 2))
        EXPECT_TRUE(chain.endsWith(u'4'));

    TypeDate(window, "datVon", QStringLiteral("01.03.2027"));
    TypeDate(window, "datBis", QStringLiteral("31.03.2027"));
    const QStringList dates = Column(window, 0);
    ASSERT_FALSE(dates.isEmpty());
    const QStringList list = PrintTo(window, QStringLiteral("liste.pdf"));
    ASSERT_EQ(list.size(), 1) << list.join(u'|').toStdString();
    EXPECT_TRUE(InOrder(list[0], {"Termine für Max Mustermann", "vom 01.03.2027 bis 31.03.2027",
                                  "Quersumme endet auf 4 (wie der Name)", "Datum", "Wochentag", "Quersumme",
                                  "Goldenes Dreieck", dates.first(), dates.last(), TReport::Footer()}));
    EXPECT_EQ(answerer.previews, 1);

    auto *calendar = window->findChild<TTerminKalender *>();
    calendar->setFocus();
    KeyboardKey(calendar, Qt::Key_Home);
    auto *kind = Find<QComboBox>(window, "cmbDruckart");
    kind->setFocus();
    KeyboardType(kind, QStringLiteral("d")); // "den Monat als Kalenderblatt"
    EXPECT_EQ(kind->currentIndex(), 1);
    const QStringList page = PrintTo(window, QStringLiteral("monat.pdf"));
    ASSERT_EQ(page.size(), 1);
    static const char *const kMonths[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                          "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const TDatum today = TTerminKalender::Today();
    EXPECT_TRUE(InOrder(page[0], {"Termine für Max Mustermann",
                                  QString::fromUtf8(kMonths[today.month - 1]) + u' ' + QString::number(today.year),
                                  "Montag", "Sonntag", "1", "Goldene", TReport::Footer()}));

    // Without a chart's number wished, the page names no one.
    wish->setFocus();
    KeyboardKey(wish, Qt::Key_Home); // "gleich welche Zahl", then 1, 2, 3
    for (int i = 0; i < 3; ++i)
        KeyboardKey(wish, Qt::Key_Down);
    ASSERT_EQ(wish->currentText(), QStringLiteral("3"));
    const QStringList plain = PrintTo(window, QStringLiteral("ohne.pdf"));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_FALSE(plain[0].contains(QStringLiteral("Max Mustermann"))) << plain[0].toStdString();
    EXPECT_TRUE(plain[0].startsWith(QStringLiteral("Termine\n")));

    // Asked for again, the chart's search comes to the front as it was left; so it does from
    // "Terminsuche..." of the menu with the chart open behind.
    main->ClientArea()->setActiveSubWindow(editor->SubWindow()); // a click on the editor
    ASSERT_EQ(main->ActiveDocument(), editor);
    ASSERT_TRUE(ChooseFromContextMenu(grid->viewport(), cell, QStringLiteral("Termine zu diesem Numeroskop...")));
    EXPECT_EQ(main->ActiveDocument(), window);
    EXPECT_EQ(wish->currentText(), QStringLiteral("3"));
    main->ClientArea()->setActiveSubWindow(editor->SubWindow());
    main->findChild<QAction *>(QStringLiteral("actTerminsuche"))->trigger();
    EXPECT_EQ(main->ActiveDocument(), window);
    EXPECT_EQ(main->findChildren<TFrmTerminsuche *>().size(), 1);
}

// Without a chart, the menu opens a new search each time, with nothing of a chart to wish.
TEST_F(TerminsucheTest, TheMenuWithoutAChartOpensANewSearch) {
    TFrmTerminsuche *first = OpenFromMenu();
    TFrmTerminsuche *second = OpenFromMenu();
    EXPECT_NE(first, second);
    EXPECT_EQ(Find<QComboBox>(second, "cmbWunsch")->count(), 10);
    EXPECT_TRUE(Find<QLabel>(second, "lblBezug")->text().isEmpty());
    EXPECT_TRUE(second->windowTitle().endsWith(QStringLiteral("Terminsuche")));
}

// A list too long to print is refused with a German message.
TEST_F(TerminsucheTest, AListBeyondItsPrintBoundIsRefused) {
    TFrmTerminsuche *window = OpenFromMenu();
    TypeDate(window, "datVon", QStringLiteral("01.01.2000"));
    TypeDate(window, "datBis", QStringLiteral("31.12.2099"));
    main->PrinterFile = home->path() + QStringLiteral("/lang.pdf");
    // From the main window's "D&rucken", which the window answers.
    QAction *print = main->findChild<QAction *>(QStringLiteral("actDrucken"));
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());
    print->trigger();
    const size_t before = answerer.messages.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.messages.size() > before; }, 5000));
    EXPECT_EQ(answerer.messages.back().text, QStringLiteral("Die Liste hat 36.525 Termine; gedruckt werden höchstens "
                                                            "5.000.\nBitte den Zeitraum oder den Wunsch enger fassen "
                                                            "oder den Monat drucken."));
    EXPECT_FALSE(QFile::exists(main->PrinterFile));
}

// F1 in the window opens its help page, and the main window's "Drucken" prints it.
TEST_F(TerminsucheTest, F1ShowsTheWindowsHelpPage) {
    TFrmTerminsuche *window = OpenFromMenu();
    QApplication::setActiveWindow(main.get());
    Find<QTreeView>(window, "lstTermine")->setFocus();
    QTest::keyClick(main->windowHandle(), Qt::Key_F1);
    QApplication::processEvents();
    THelpWindow *help = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *h = qobject_cast<THelpWindow *>(w); h && h->isVisible())
            help = h;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->Topic(), TFrmTerminsuche::kHelpContext);
    EXPECT_TRUE(help->PageText().contains(QStringLiteral("Terminsuche")));
    EXPECT_TRUE(THelpWindow::PagePath(TFrmTerminsuche::kHelpContext).endsWith(QStringLiteral("/12.html")));
}

// Every access key of the window leads to one place only.
TEST_F(TerminsucheTest, EachAccessKeyIsUsedOnce) {
    TFrmTerminsuche *window = OpenFromMenu();
    QStringList keys;
    const auto collect = [&](const QString &text) {
        const qsizetype at = text.indexOf(u'&');
        if (at >= 0 && at + 1 < text.size())
            keys << text.mid(at + 1, 1).toLower();
    };
    for (const QLabel *label : window->findChildren<QLabel *>())
        collect(label->text());
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        collect(button->text());
    ASSERT_GE(keys.size(), 7);
    const QStringList unique(QSet<QString>(keys.begin(), keys.end()).values());
    EXPECT_EQ(unique.size(), keys.size()) << keys.join(u',').toStdString();
}
