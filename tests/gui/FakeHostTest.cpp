// A document window needs nothing of the program but its host: here a small fake one.

#include "GuiTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QSignalSpy>
#include <QWidget>

#include "app/DocumentHost.h"
#include "app/MainWindow.h" // the fixture's, not this test's
#include "charts/NumeroskopList.h"
#include "charts/Report.h"
#include "dictionary/FrameWB.h"
#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"
#include "platform/Codec.h"
#include "pyramids/FrmDreiecke.h"

namespace {

// Host built from parts: two real dictionaries stored in the given folder, an empty chart list and
// report, a fixed client size, and stubs for everything else. OpenPyramide only records the
// requested text and returns false, so the test can see what a window asked for.
class TFakeHost final : public TDocumentHost {
public:
    // Both stores use the test's temporary folder, under the same file names the main window's
    // data folder uses.
    explicit TFakeHost(const QString &folder)
        : words(folder.toStdString(), FString("WB.KVWB")), pyramids(folder.toStdString(), FString("MFP.KVMFP")) {}

    // The window reads and writes these members directly, which is why the test can inspect words
    // and pyramids after each click.
    TWoerterbuch &WoerterbuchStore() override { return words; }
    TWoerterbuch &PyramidenStore() override { return pyramids; }
    TNumeroskopList &NumeroskopStore() override { return charts; }
    QString ZahlText(const QString &) const override { return {}; }
    bool OpenPyramide(const TPyramidRequest &request) override {
        opened.push_back(request.text);
        return false;
    }
    bool IsPyramideOpen(const QString &) const override { return false; }
    void ClosePyramide(const QString &) override {}
    void SetPyramideText(const QString &, const QString &) override {}
    void OpenNumeroskop(const TNumeroskop &) override {}
    void ShowDocument(TFrmKV *) override {}
    const TReport &Report() const override { return report; }
    bool ConfigurePrinter(QPrinter &) const override { return false; }
    QSize ClientSize() const override { return {1200, 900}; }
    // owner is a plain widget that lives as long as the host. It is handed out as the parent for
    // whatever the window places under the document owner.
    QWidget *DocumentOwner() override { return &owner; }

    TWoerterbuch words;
    TWoerterbuch pyramids;
    TNumeroskopList charts;
    TReport report;
    QWidget owner;
    // The text of each OpenPyramide call, in call order.
    QStringList opened;
};

using FakeHostTest = GuiTest;

} // namespace

TEST_F(FakeHostTest, APyramidWindowWorksWithAFakeHost) {
    TFakeHost host(home->path());
    host.words.Add(FString("Ehe"));
    auto *window = new TFrmDreiecke(host);
    QSignalSpy chosen(window, &TFrmDreiecke::triangleCodeChosen);
    window->show();

    // Its own words and pyramids are the host's stores.
    TypeHere(Child<QLineEdit>(window, "Text"), QStringLiteral("Zyxwu"));
    ASSERT_TRUE(Child<QPushButton>(window, "btnAddToWB")->isEnabled());
    Child<QPushButton>(window, "btnAddToWB")->click();
    EXPECT_TRUE(host.words.Contains(FString("Zyxwu")));
    // Saving goes to the other store, which shows the window keeps the two stores apart.
    Child<QPushButton>(window, "btnSave")->click();
    EXPECT_TRUE(host.pyramids.Contains(FString("Zyxwu")));

    // The chosen triangle is announced for the host to pass on to other windows.
    Child<QLineEdit>(window, "Text")->clear();
    TypeHere(Child<QLineEdit>(window, "Text"), QStringLiteral("Ehe"));
    ASSERT_FALSE(chosen.isEmpty());
    // TypeHere emits one key per character, so the signal may fire more than once. The last
    // emission belongs to the full text "Ehe".
    EXPECT_EQ(chosen.last().at(0).toString(), QStringLiteral("112"));

    // A word of the list opens its pyramid through the host.
    Child<QTableView>(window, "strngrdWoerterbuch")
        ->setCurrentIndex(Child<TFrameWB>(window, "FrameWB1")->Words()->index(0, 0));
    window->Pyramideanzeigen1Click();
    EXPECT_EQ(host.opened, QStringList{QStringLiteral("Ehe")});
    delete window;
}
