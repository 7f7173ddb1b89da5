// Reading charts from CSV or JSON: any bytes give charts that the store takes and whose file
// loads back as sound, and errors with a line inside the file and a reason; the charts exported
// again read back as the same charts.

#include <cstdint>
#include <string_view>

#include "charts/NumeroskopExport.h"
#include "charts/NumeroskopImport.h"
#include "charts/NumeroskopList.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TNumeroskopImport import = TNumeroskopImport::FromBytes(bytes);
    // Lines end at LF, CR LF or a lone CR.
    int lines = 1;
    for (size_t i = 0; i < size; ++i)
        lines += bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == size || bytes[i + 1] != '\n'));
    for (const TNumeroskopImport::TError &error : import.errors) {
        FUZZ_CHECK(!error.reason.empty());
        FUZZ_CHECK(error.line >= 0 && error.line <= lines);
    }
    TNumeroskopList store;
    import.Compare(store);
    FUZZ_CHECK(import.Apply(store, [](size_t) { return true; }) == static_cast<int>(import.charts.size()));
    const std::string file = store.SaveToBytes();
    TNumeroskopList reread;
    FUZZ_CHECK(reread.LoadFromBytes(file) == TNumeroskopList::TLoadResult::Ok);
    const std::vector<TNumeroskop> stored = store.InFileOrder();
    const TNumeroskopImport again = TNumeroskopImport::FromBytes(NumeroskopExport::Csv(store));
    FUZZ_CHECK(again.errors.empty() && again.charts.size() == import.charts.size());
    for (size_t i = 0; i < again.charts.size(); ++i)
        FUZZ_CHECK(!again.charts[i].chart.Differs(stored[i]));
    return 0;
}
