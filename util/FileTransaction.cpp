#include "util/FileTransaction.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <system_error>

#include "util/FileIO.h"

namespace fs = std::filesystem;

namespace {

std::atomic<int> g_failingRename{0};

// A second name for the old file beside it (a hard link, or a copy where the file system has
// none), so that putting it back is one rename. Not a temporary name: what a killed restore
// leaves there is the user's old data, which the start-up must not clear away.
fs::path KeepOld(const fs::path &target) {
    std::error_code error;
    if (!fs::exists(target, error))
        return {};
    fs::path old = target;
    old += ".kvalt";
    fs::remove(old, error);
    if (fs::create_hard_link(target, old, error); !error)
        return old;
    if (fs::copy_file(target, old, fs::copy_options::overwrite_existing, error); !error)
        return old;
    fs::remove(old, error);
    throw std::runtime_error("Die bisherige Datei kann nicht aufbewahrt werden: \"" + target.string() + "\"");
}

} // namespace

void TFileTransaction::FailRenameForTesting(int number) {
    g_failingRename = number;
}

void TFileTransaction::Add(const fs::path &file, std::string bytes) {
    m_files.push_back({file, FileIO::RealTarget(file), std::move(bytes), {}, {}});
}

std::string TFileTransaction::Check() const {
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (std::string refused = FileIO::CheckReplaceable(m_files[i].target); !refused.empty())
            return refused;
        for (size_t j = 0; j < i; ++j)
            if (m_files[j].target == m_files[i].target)
                return "Zwei Dateien verweisen auf dieselbe Datei: \"" + m_files[i].target.string() + "\"";
    }
    return {};
}

TFileTransaction::TResult TFileTransaction::Commit() {
    TResult result;
    std::string why = Check();
    if (why.empty())
        why = PrepareBeside();
    if (why.empty())
        why = RenameIn(result.replaced);
    RemoveBeside();
    for (const TFile &f : m_files)
        if (std::find(result.replaced.begin(), result.replaced.end(), f.file) == result.replaced.end())
            result.kept.push_back(f.file);
    result.error = std::move(why);
    return result;
}

std::string TFileTransaction::PrepareBeside() {
    try {
        for (TFile &f : m_files) {
            f.temp = FileIO::WriteBeside(f.target, f.bytes);
            f.old = KeepOld(f.target);
        }
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

std::string TFileTransaction::RenameIn(std::vector<fs::path> &replaced) {
    int renamed = 0;
    for (TFile &f : m_files) {
        try {
            if (++renamed == g_failingRename) {
                std::error_code ignored;
                fs::remove(f.temp, ignored);
                throw std::runtime_error("Die Datei kann nicht ersetzt werden: \"" + f.target.string() + "\"");
            }
            FileIO::RenameOver(f.temp, f.target);
            f.temp.clear();
            replaced.push_back(f.file);
        } catch (const std::exception &e) {
            std::string why = e.what();
            PutBack(replaced, why);
            return why;
        }
    }
    return {};
}

// Last first; an old file that cannot go back stays beside its target under its own name,
// and the message says where.
void TFileTransaction::PutBack(std::vector<fs::path> &replaced, std::string &why) {
    for (auto it = m_files.rbegin(); it != m_files.rend(); ++it) {
        const auto at = std::find(replaced.begin(), replaced.end(), it->file);
        if (at == replaced.end())
            continue;
        std::error_code error;
        if (it->old.empty())
            fs::remove(it->target, error);
        else
            fs::rename(it->old, it->target, error);
        if (error && !it->old.empty())
            why += "\nDie bisherige Datei liegt noch unter \"" + it->old.string() + "\".";
        it->old.clear();
        if (!error)
            replaced.erase(at);
    }
}

void TFileTransaction::RemoveBeside() {
    for (TFile &f : m_files) {
        std::error_code ignored;
        if (!f.temp.empty())
            fs::remove(f.temp, ignored);
        if (!f.old.empty())
            fs::remove(f.old, ignored);
        f.temp.clear();
        f.old.clear();
    }
}
