/*
 * Reads a text version block from a resource or a file and parses its Translation line and its
 * [section] key=value lines into a map. Lookups then use the language and code page of the first
 * translation. Load and LoadFromBytes reset all state first, so an unreadable or foreign input
 * leaves every value empty.
 */
#include "app/VersionsInfo.h"

#include <QFile>

namespace {

const QByteArray kMagic = QByteArrayLiteral("KALVORA-VERSIONSBLOCK");

} // namespace

TVersionsInfo::TVersionsInfo() {
    Load(QStringLiteral(":/KALVORA/VERSION/VERSION"));
}

void TVersionsInfo::Load(const QString &file) {
    QFile f(file);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.read(1 << 20);
    LoadFromBytes(bytes);
}

void TVersionsInfo::LoadFromBytes(const QByteArray &bytes) {
    m_block.clear();
    m_strings.clear();
    m_translations.clear();
    m_language = m_codePage = 0;
    // Without the magic prefix the object stays empty and Value returns an empty string for every
    // key.
    if (!bytes.startsWith(kMagic))
        return;
    m_block = bytes;
    QString section;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Section names are lower-cased so that "[040704E4]" still matches the lower-case hex
            // that Value builds.
            section = line.mid(1, line.size() - 2).toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines without '=' and lines whose key would be empty.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (section.isEmpty() && key == QLatin1String("Translation")) {
            for (const QString &t : value.split(u' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                // Example: "040704e4" parses to 0x040704E4; swapping the halves stores 0x04E40407,
                // so the low 16 bits hold the first four digits and the high 16 bits the last
                // four.
                const uint code = t.toUInt(&ok, 16); // llllcccc
                if (ok)
                    m_translations.append(((code & 0xFFFF) << 16) | (code >> 16));
            }
        } else if (!section.isEmpty()) {
            m_strings.insert(QStringLiteral("\\StringFileInfo\\") + section + u'\\' + key, value);
        }
    }
    // Only the first translation selects the strings Value reads; the others are kept just for
    // Translations().
    if (!m_translations.isEmpty()) {
        m_language = static_cast<quint16>(m_translations.first() & 0xFFFF);
        m_codePage = static_cast<quint16>(m_translations.first() >> 16);
    }
}

QString TVersionsInfo::Value(const QString &key) const {
    if (m_block.isEmpty())
        return {};
    // Language 0x0407 and code page 0x04E4 with key ProductName give
    // "\StringFileInfo\040704e4\ProductName"; each number is padded to four hex digits.
    const QString name = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                             .arg(m_language, 4, 16, QLatin1Char('0'))
                             .arg(m_codePage, 4, 16, QLatin1Char('0'))
                             .arg(key);
    return m_strings.value(name);
}
