/*
 * Replaces several files as one, so that after a crash every file is either wholly new or wholly
 * old. Commit checks every target, writes each new file beside it and keeps the old file under a
 * second name. It then writes a journal marked forward and renames the new files in. At a failed
 * rename it rewrites the journal as back and restores the renamed files in reverse. Recover reads
 * a left journal and either finishes the renames or puts the old files back. Step counts the steps
 * so that a test can stop a commit as a kill would.
 */
#include "util/FileTransaction.h"

#include <algorithm>
#include <atomic>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "util/FileIO.h"

namespace fs = std::filesystem;

namespace {

// The 1-based position of the file whose rename RenameIn treats as failed. 0 matches no file,
// because the count starts at 1.
std::atomic<int> g_failingRename{0};
std::atomic<int> g_stopAfter{0};
int g_steps = 0;

// Thrown by a step when a test stops the commit there, as a kill would.
struct TStopped {};

// Example: with g_stopAfter 3 the third step throws. The count keeps rising, so every later step
// throws too until StopAfterStepForTesting resets it.
void Step() {
    if (g_stopAfter > 0 && ++g_steps >= g_stopAfter)
        throw TStopped{};
}

const char kJournalHead[] = "KVJOURNAL 1";
const char kJournalEnd[] = "ENDE";
const char kForward[] = "vorwaerts";
const char kBack[] = "zurueck";
const char kOldSuffix[] = ".kvalt";
const char kTempMarker[] = ".kvtmp-";

fs::path OldPath(const fs::path &target) {
    fs::path old = target;
    old += kOldSuffix;
    return old;
}

// A second name for the old file beside it (a hard link, or a copy where the file system has
// none), so that putting it back is one rename.
fs::path KeepOld(const fs::path &target) {
    // Returns empty when the target does not exist yet, which rollback reads as a file to remove.
    // A stale old name is removed first because create_hard_link refuses an existing one. The link
    // keeps the old bytes reachable after the new file is renamed over the target.
    std::error_code error;
    if (!fs::exists(target, error))
        return {};
    const fs::path old = OldPath(target);
    fs::remove(old, error);
    if (fs::create_hard_link(target, old, error); !error)
        return old;
    if (fs::copy_file(target, old, fs::copy_options::overwrite_existing, error); !error)
        return old;
    fs::remove(old, error);
    throw std::runtime_error("Die bisherige Datei kann nicht aufbewahrt werden: \"" + target.string() + "\"");
}

bool Exists(const fs::path &file) {
    std::error_code error;
    return fs::exists(fs::symlink_status(file, error));
}

// A rename that keeps the file beside when it fails, so that a journal can still name it.
bool RenameKeeping(const fs::path &from, const fs::path &to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        return false;
    FileIO::SyncFolder(to.parent_path());
    return true;
}

// Paths go into the journal as UTF-8 bytes, so they read back the same whatever the locale.
std::string PathText(const fs::path &path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path TextPath(const std::string &text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

struct TJournalEntry {
    fs::path target, temp, old;
};

// Only what a commit writes is taken: a new file and an old file beside their own target.
bool ReadJournal(const std::string &bytes, bool &forward, std::vector<TJournalEntry> &entries) {
    // Example: the target "/d/a.kv" allows only temporaries named "/d/a.kv.kvtmp-" plus a name
    // without '/', and an old name of "" or "/d/a.kv.kvalt". More than 16 entries, no entries,
    // text after the end line or a missing end line all make it fail.
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line) || line != kJournalHead || !std::getline(in, line))
        return false;
    if (line != kForward && line != kBack)
        return false;
    forward = line == kForward;
    while (std::getline(in, line)) {
        if (line == kJournalEnd)
            return !entries.empty() && !std::getline(in, line);
        std::string temp, old;
        if (entries.size() >= 16 || line.empty() || !std::getline(in, temp) || !std::getline(in, old))
            return false;
        TJournalEntry entry{TextPath(line), TextPath(temp), TextPath(old)};
        const std::string prefix = PathText(entry.target) + kTempMarker;
        if (!entry.target.is_absolute() || temp.size() <= prefix.size() ||
            temp.compare(0, prefix.size(), prefix) != 0 || temp.find('/', prefix.size()) != std::string::npos ||
            (!old.empty() && entry.old != OldPath(entry.target)))
            return false;
        entries.push_back(std::move(entry));
    }
    return false;
}

} // namespace

void TFileTransaction::FailRenameForTesting(int number) {
    g_failingRename = number;
}

void TFileTransaction::StopAfterStepForTesting(int step) {
    g_stopAfter = step;
    g_steps = 0;
}

// file stays as given, for reporting in replaced and kept. Every disk step uses the absolute real
// target, which is resolved here.
void TFileTransaction::Add(const fs::path &file, std::string bytes) {
    m_files.push_back({file, fs::absolute(FileIO::RealTarget(file)), std::move(bytes), {}, {}});
}

// Needs at least one file. The journal lies in the folder of the first file as it was added, not
// in the folder of its real target.
fs::path TFileTransaction::JournalPath() const {
    return fs::absolute(m_files.front().file).parent_path() / kJournalName;
}

std::string TFileTransaction::Check() const {
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (std::string refused = FileIO::CheckReplaceable(m_files[i].target); !refused.empty())
            return refused;
        // The journal is line-based, so a newline would split an entry.
        if (PathText(m_files[i].target).find('\n') != std::string::npos)
            return "Der Pfad der Datei enthält einen Zeilenumbruch: \"" + m_files[i].target.string() + "\"";
        // Compares resolved targets, so two names that reach one file through a link are refused.
        for (size_t j = 0; j < i; ++j)
            if (m_files[j].target == m_files[i].target)
                return "Zwei Dateien verweisen auf dieselbe Datei: \"" + m_files[i].target.string() + "\"";
    }
    if (!m_files.empty() && Exists(JournalPath()))
        return "Ein unterbrochenes Zurückspielen ist noch nicht abgeschlossen: \"" + JournalPath().string() + "\"";
    return {};
}

TFileTransaction::TResult TFileTransaction::Commit() {
    TResult result;
    if (m_files.empty())
        return result;
    try {
        std::string why = Check();
        if (why.empty())
            why = PrepareBeside();
        if (why.empty())
            why = WriteJournal(true);
        if (why.empty()) {
            why = RenameIn(result.replaced);
            // A put back that failed keeps its journal and the old files for the next start.
            if (why.empty() || result.replaced.empty())
                RemoveJournal();
            else
                for (TFile &f : m_files)
                    f.old.clear();
        }
        // Removes every remaining temporary and old name. After a failed put back the old names
        // were cleared above, so they stay on disk for Recover.
        RemoveBeside();
        result.error = std::move(why);
    } catch (const TStopped &) {
        result.error = "angehalten";
    }
    // Example: of three files the second fails to rename and the first is put back, so replaced is
    // empty and kept lists all three.
    for (const TFile &f : m_files)
        if (std::find(result.replaced.begin(), result.replaced.end(), f.file) == result.replaced.end())
            result.kept.push_back(f.file);
    return result;
}

std::string TFileTransaction::PrepareBeside() {
    try {
        for (TFile &f : m_files) {
            f.temp = FileIO::WriteBeside(f.target, f.bytes);
            Step();
            f.old = KeepOld(f.target);
            Step();
        }
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

std::string TFileTransaction::WriteJournal(bool forward) {
    // Written atomically, so a kill leaves either the previous journal or this one. An empty old
    // name gives an empty line.
    std::string journal = std::string(kJournalHead) + "\n" + (forward ? kForward : kBack) + "\n";
    for (const TFile &f : m_files)
        journal += PathText(f.target) + "\n" + PathText(f.temp) + "\n" + PathText(f.old) + "\n";
    journal += std::string(kJournalEnd) + "\n";
    try {
        FileIO::WriteAtomically(JournalPath(), journal);
    } catch (const std::exception &e) {
        return e.what();
    }
    Step();
    return {};
}

void TFileTransaction::RemoveJournal() {
    std::error_code ignored;
    fs::remove(JournalPath(), ignored);
    FileIO::SyncFolder(JournalPath().parent_path());
    Step();
}

std::string TFileTransaction::RenameIn(std::vector<fs::path> &replaced) {
    int renamed = 0;
    for (TFile &f : m_files) {
        // The journal keeps naming the new file after its rename; removing that name later is harmless.
        if (++renamed != g_failingRename && RenameKeeping(f.temp, f.target)) {
            replaced.push_back(f.file);
            Step();
            continue;
        }
        std::string why = "Die Datei kann nicht ersetzt werden: \"" + f.target.string() + "\"";
        // Turned round first: a kill from here on rolls back, never forward.
        if (const std::string journal = WriteJournal(false); !journal.empty())
            why += "\n" + journal;
        PutBack(replaced, why);
        return why;
    }
    return {};
}

// Last first; an old file that cannot go back stays beside its target under its own name,
// and the message says where. Returns whether every file went back.
bool TFileTransaction::PutBack(std::vector<fs::path> &replaced, std::string &why) {
    // A file without an old name was new, so it is removed. A target that is already missing
    // counts as back, because fs::remove then returns false without an error.
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
        const auto at = std::find(replaced.begin(), replaced.end(), it->file);
        if (at == replaced.end())
            continue;
        bool back = false;
        if (it->old.empty()) {
            std::error_code error;
            back = fs::remove(it->target, error) || !error;
        } else {
            back = RenameKeeping(it->old, it->target);
        }
        Step();
        if (!back && !it->old.empty())
            why += "\nDie bisherige Datei liegt noch unter \"" + it->old.string() + "\".";
        if (back) {
            it->old.clear();
            replaced.erase(at);
        }
    }
    return replaced.empty();
}

void TFileTransaction::RemoveBeside() {
    for (TFile &f : m_files) {
        std::error_code ignored;
        if (!f.temp.empty())
            fs::remove(f.temp, ignored);
        if (!f.old.empty()) {
            fs::remove(f.old, ignored);
            Step();
        }
        f.temp.clear();
        f.old.clear();
    }
}

TFileTransaction::TRecoveryResult TFileTransaction::Recover(const fs::path &folder) {
    TRecoveryResult result;
    const fs::path journal = fs::absolute(folder) / kJournalName;
    // Removes the temporaries of an interrupted journal write, which are named after the journal,
    // before testing whether the journal exists.
    FileIO::RemoveStaleTemporaries(journal);
    if (!Exists(journal))
        return result;
    result.what = TRecovery::Failed;
    std::string bytes;
    bool forward = true;
    std::vector<TJournalEntry> entries;
    std::error_code error;
    if (fs::file_size(journal, error) > 64 * 1024 || error || !FileIO::ReadAll(journal, bytes) ||
        !ReadJournal(bytes, forward, entries)) {
        result.error = "Das Protokoll eines unterbrochenen Zurückspielens ist beschädigt: \"" + journal.string() + "\"";
        return result;
    }
    // A journal exists only after every file was prepared. Temporaries already renamed are gone
    // and are skipped. Example: killed after the first of two renames, only the second is renamed
    // now. One failed rename turns the recovery to rolling back.
    if (forward) {
        for (const TJournalEntry &e : entries)
            if (Exists(e.temp) && !RenameKeeping(e.temp, e.target)) {
                forward = false;
                break;
            }
    }
    if (!forward) {
        // Turned round first, as in Commit: a second kill goes on rolling back.
        std::string back = std::string(kJournalHead) + "\n" + kBack + "\n";
        for (const TJournalEntry &e : entries)
            back += PathText(e.target) + "\n" + PathText(e.temp) + "\n" + PathText(e.old) + "\n";
        try {
            FileIO::WriteAtomically(journal, back + kJournalEnd + "\n");
        } catch (const std::exception &e) {
            result.error = e.what();
            return result;
        }
        for (const TJournalEntry &e : entries) {
            // No old name means the file was new, so it is removed. A missing old name counts as
            // already back. A failure returns with the journal kept, so the next start tries
            // again.
            const bool back = e.old.empty() ? (fs::remove(e.target, error), true)
                                            : (!Exists(e.old) || RenameKeeping(e.old, e.target));
            if (!back) {
                result.error =
                    "Die bisherige Datei kann nicht zurückgelegt werden; sie liegt unter \"" + e.old.string() + "\".";
                return result;
            }
        }
    }
    // After the forward renames the old names still exist as links or copies and are removed here.
    // After rolling back they have already become the targets.
    for (const TJournalEntry &e : entries) {
        fs::remove(e.temp, error);
        if (!e.old.empty())
            fs::remove(e.old, error);
    }
    fs::remove(journal, error);
    FileIO::SyncFolder(journal.parent_path());
    result.what = forward ? TRecovery::Finished : TRecovery::RolledBack;
    return result;
}
