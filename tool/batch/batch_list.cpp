/*
 * Turns the command line's inputs into a checked list of input and output pairs and writes nothing
 * to disk. GatherBatch pairs each input with its place under the output folder, expands folders
 * through Walker, then drops repeats and refuses clashes, so usage errors come out before any
 * filtering. Both add to the same BatchList, where a folder that cannot be read goes into
 * `unwalked` and does not make the call fail. Device and inode numbers tell when two paths lead to
 * one file.
 */
#include "batch/batch_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace morvinta::tool {

namespace fs = std::filesystem;

namespace {

using FileId = std::pair<dev_t, ino_t>;

// stat follows symbolic links, so a link and its target give the same id. False means the path
// cannot be looked up, such as an output not written yet, and leaves `id` and `folder` as they
// were.
bool IdOf(const std::string& path, FileId& id, bool& folder) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    id = {info.st_dev, info.st_ino};
    folder = S_ISDIR(info.st_mode);
    return true;
}

// Five characters is the shortest name taken: "a.png" passes, while a bare ".png" has no name
// before its ending.
bool TakenByName(const std::string& name) {
    if (name.size() < 5) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".png" || end == ".y4m";
}

struct Walker {
    BatchList& list;
    bool skipOutput = false;
    FileId output{};

    // Entries in name order, so that runs and their reports come out alike.
    void Walk(const fs::path& folder, const fs::path& outputBase) {
        std::error_code failure;
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
            entries.push_back(it->path());
        }
        // An error partway through the listing also ends the loop, and the names read so far are
        // dropped: the folder is reported as a whole rather than filtered in part.
        if (failure) {
            list.unwalked.push_back({folder.string(), "cannot read the folder: " + failure.message()});
            return;
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::path& entry : entries) {
            const std::string name = entry.filename().string();
            if (name.empty() || name[0] == '.') continue;
            struct stat linked {
            }, info{};
            if (::lstat(entry.c_str(), &linked) != 0) continue;  // gone since it was listed
            // Both calls are needed: lstat tells a link from a real folder, stat tells what the
            // link leads to. A link to a picture is taken by its own name; one that leads nowhere
            // leaves `followed` false and still becomes a job if its name fits.
            const bool followed = ::stat(entry.c_str(), &info) == 0;
            if (followed && S_ISDIR(info.st_mode)) {
                // A linked folder may lead back up the tree; the output folder
                // must not be read as input.
                if (S_ISLNK(linked.st_mode)) continue;
                if (skipOutput && FileId{info.st_dev, info.st_ino} == output) continue;
                Walk(entry, outputBase / name);
            } else if (TakenByName(name)) {
                list.jobs.push_back({entry.string(), (outputBase / name).string()});
            }
        }
    }
};

// The folder level a walked folder adds under DIR: its own name as typed,
// with or without a slash after it, as cp -r takes it; none for ".", ".."
// or "/".
fs::path LevelOf(const std::string& folder) {
    // The path "photos/" has an empty filename, so its slash is stripped to give "photos"; "a/.."
    // becomes "." and adds no level.
    std::string normal = fs::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    const fs::path name = fs::path(normal).filename();
    if (name.empty() || name == "." || name == "..") return fs::path();
    return name;
}

bool ReadList(const std::string& from, std::vector<std::string>& names, std::string& error) {
    std::FILE* file = from == "-" ? stdin : std::fopen(from.c_str(), "rb");
    if (file == nullptr) {
        error = "--files-from " + from + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::string text;
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    if (file != stdin) std::fclose(file);
    if (failed) {
        error = "--files-from " + from + ": read error";
        return false;
    }
    // NUL ends a name, so names may hold spaces and newlines. In "a.png", NUL, "b.png" the first
    // name runs from 0 to 5 and the second from 6 to the end of the text, as the last needs no
    // NUL. Two NULs in a row make an empty name, which is passed over.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

}  // namespace

bool GatherBatch(const BatchOptions& options, BatchList& list, std::string& error) {
    list = BatchList{};
    const fs::path outputDir(options.outputDir);
    Walker walker{list};
    bool outputIsFolder = false;
    if (IdOf(options.outputDir, walker.output, outputIsFolder)) {
        if (!outputIsFolder) {
            error = "--output-dir " + options.outputDir + " is a file, not a folder";
            return false;
        }
        walker.skipOutput = true;
    }

    // Each input with the path its output takes under DIR.
    std::vector<std::pair<std::string, fs::path>> named;
    for (const std::string& input : options.inputs) {
        if (input == "-") {
            error =
                "standard input (-) has no name to give its output in a folder; filter it alone: "
                "morvinta [options] - OUTPUT";
            return false;
        }
        named.push_back({input, LevelOf(input)});
    }
    if (!options.filesFrom.empty()) {
        std::vector<std::string> names;
        if (!ReadList(options.filesFrom, names, error)) return false;
        for (const std::string& name : names) {
            // Normalizing leaves an unresolved ".." at the front, so a look at the first part is
            // enough: a/../b.png becomes b.png and passes, a/../../b.png becomes ../b.png and is
            // refused. relative_path drops a leading slash, so /x/a.png goes to DIR/x/a.png.
            const fs::path relative = fs::path(name).lexically_normal().relative_path();
            if (relative.empty() || *relative.begin() == "..") {
                error = "--files-from: " + name + " leads out of its folder (..), so it has no place under " +
                        options.outputDir + "; list names relative to a folder above all the inputs";
                return false;
            }
            named.push_back({name, relative});
        }
    }
    for (const auto& [input, relative] : named) {
        FileId id{};
        bool folder = false;
        if (IdOf(input, id, folder) && folder) {
            if (!options.recursive) {
                error = input + " is a folder; give --recursive (-r) to filter the pictures and streams in it";
                return false;
            }
            walker.Walk(input, outputDir / relative);
        } else {
            // A file that cannot be opened fails when its turn comes, as in a
            // run on one file.
            const fs::path name = relative.empty() ? fs::path(input).filename() : relative;
            list.jobs.push_back({input, (outputDir / name).string()});
        }
    }

    // The same input twice is filtered once; two inputs for one output, or an
    // output over an input, are the user's to sort out before anything is written.
    std::set<std::string> seenInputs;
    std::map<std::string, std::string> inputOf;  // output -> input
    std::set<FileId> inputIds;
    std::vector<BatchJob> unique;
    for (const BatchJob& job : list.jobs) {
        // Inputs are compared as spelled: a.png given twice is one job, but a.png and ./a.png
        // count as two and meet the check on outputs below.
        if (!seenInputs.insert(job.input).second) continue;
        const std::string output = fs::path(job.output).lexically_normal().string();
        const auto [at, added] = inputOf.insert({output, job.input});
        if (!added) {
            error = at->second + " and " + job.input + " would both be written to " + output +
                    "; give them from folders of their own, or list them with --files-from to keep their paths";
            return false;
        }
        FileId id{};
        bool folder = false;
        if (IdOf(job.input, id, folder)) inputIds.insert(id);
        unique.push_back({job.input, output});
    }
    if (!options.overwriteInputs) {
        // This is a second pass because an output may replace an input that comes later in the
        // list, so `inputIds` has to be full first. Comparing ids also finds an input behind a
        // link or another spelling; an output that does not exist yet cannot match.
        for (const BatchJob& job : unique) {
            FileId id{};
            bool folder = false;
            if (IdOf(job.output, id, folder) && inputIds.count(id) > 0) {
                error = job.output +
                        " is an input of this run, and its output would replace it; choose another "
                        "--output-dir, or give --overwrite-inputs to replace the inputs";
                return false;
            }
        }
    }
    list.jobs.swap(unique);
    return true;
}

}  // namespace morvinta::tool
