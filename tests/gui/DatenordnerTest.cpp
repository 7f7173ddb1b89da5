// The data folder service on its own, without a window: what it says, and the signals that
// windows follow.

#include "GuiTestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "app/Datenordner.h"
#include "app/MainWindow.h" // the fixture's, not this test's

namespace {

using DatenordnerTest = GuiTest;
using TStore = TDatenordner::TStore;

QList<TStore> Changes(const QSignalSpy &spy) {
    QList<TStore> stores;
    for (const QList<QVariant> &signal : spy)
        stores << signal.at(0).value<TStore>();
    return stores;
}

} // namespace

TEST_F(DatenordnerTest, LoadingReportsOnceWhatItHasToSayAndEveryStoreAsChanged) {
    TDatenordner data;
    QSignalSpy loaded(&data, &TDatenordner::loaded);
    QSignalSpy changed(&data, &TDatenordner::storeChanged);
    data.Load();
    EXPECT_TRUE(data.IsLoading()); // in a thread of its own
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 30000));
    EXPECT_FALSE(data.IsLoading());

    ASSERT_EQ(loaded.size(), 1);
    const auto notices = loaded.at(0).at(0).value<QList<TDatenordner::TNotice>>();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Wörterbuch nicht gefunden, es wurde deshalb neu angelegt."));
    EXPECT_TRUE(notices[0].deferred); // said once the window runs
    EXPECT_EQ(Changes(changed), (QList<TStore>{TStore::Numeroskope, TStore::Woerterbuch, TStore::Pyramiden}));
    EXPECT_EQ(data.Folder(), QDir::toNativeSeparators(DataFolder()));
    EXPECT_EQ(data.Woerterbuch().Count(), 8181);
    EXPECT_TRUE(answerer.messages.empty()); // the service shows nothing itself

    changed.clear();
    const TDatenordner::TImportResult imported =
        data.ImportWords({QStringLiteral("Zyxwu"), QStringLiteral("Haus"), QStringLiteral("a;b")}, false);
    EXPECT_EQ(imported.added, 1);
    EXPECT_EQ(imported.refused.size(), 2);
    EXPECT_EQ(Changes(changed), QList<TStore>{TStore::Woerterbuch});
    EXPECT_TRUE(ReadFile(DataFolder() + QStringLiteral("WB.KVWB")).contains("Zyxwu"));

    changed.clear();
    EXPECT_TRUE(data.RestoreFactoryDictionary());
    EXPECT_FALSE(data.Woerterbuch().Contains(FString("Zyxwu")));
    EXPECT_EQ(Changes(changed), QList<TStore>{TStore::Woerterbuch});
}
