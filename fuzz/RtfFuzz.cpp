// The RTF reader: any bytes read without a crash, in bounded memory, and never yield more
// characters than the input could describe.

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "platform/RtfReader.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20)
        return 0;
    QTextDocument document;
    RtfReader::Load(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), &document);
    // Each input byte gives at most one character (a "\par" is several bytes).
    FUZZ_CHECK(static_cast<size_t>(document.characterCount()) <= size + 1);
    return 0;
}
