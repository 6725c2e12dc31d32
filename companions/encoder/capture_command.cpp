#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "common/file_access.h"
#include "companions/encoder/capture_splitter.h"
#include "companions/encoder/command_context.h"
#include "companions/encoder/spool_file.h"
#include "companions/encoder/texts.h"
#include "sevenplus/text_lines.h"

namespace karvelon::encoder {

namespace {

// Says which parts of each set the capture lacks, so that the operator knows
// what to fetch before decoding.
void report_gaps(const std::vector<sevenplus::CapturedPart>& parts, Context& context) {
    std::vector<std::string> sets;
    for (const auto& p : parts)
        if (std::find(sets.begin(), sets.end(), p.short_name) == sets.end())
            sets.push_back(p.short_name);
    for (const auto& set : sets) {
        unsigned total = 0;
        std::vector<bool> present;
        for (const auto& p : parts) {
            if (p.short_name != set) continue;
            total = p.parts;
            present.resize(total + 1);
            present[p.part] = true;
        }
        std::vector<unsigned> lacking;
        for (unsigned k = 1; k <= total; ++k)
            if (!present[k]) lacking.push_back(k);
        if (!lacking.empty()) context.out << texts::capture_lacks(set, lacking) << '\n';
    }
}

}  // namespace

int split_capture_file(const std::string& path, Context& context) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        context.err << texts::cannot_read(path, errno) << '\n';
        return kFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        context.err << texts::not_a_file(path) << '\n';
        return kFailed;
    }
    // A session log of any size, read once: each copy of a part goes to the
    // spool as it ends, so that memory holds only what is being read.
    SpoolFile spool;
    if (int error = spool.open()) {
        context.err << texts::cannot_write(".", error) << '\n';
        return kFailed;
    }
    sevenplus::CaptureSplitter splitter([&](std::string_view t) { return spool.keep(t); },
                                        [&](std::uint64_t at, std::size_t size) {
                                            std::string t;
                                            // A copy that cannot be read back counts no good line.
                                            if (spool.fetch(at, size, t) != 0) t.clear();
                                            return t;
                                        });
    sevenplus::BasicLineSplitter lines(
        [&](std::string_view line, bool cut) { splitter.add_line(line, cut); });
    int error = common::read_in_pieces(path, [&](std::string_view piece) {
        lines.feed(piece);
        return spool.error() == 0;
    });
    if (error != 0) {
        context.err << texts::cannot_read(path, error) << '\n';
        return kFailed;
    }
    lines.finish();
    if (spool.error() != 0) {
        context.err << texts::cannot_write(".", spool.error()) << '\n';
        return kFailed;
    }
    auto capture = splitter.finish();
    for (const auto& skipped : capture.skipped)
        context.out << texts::capture_skipped(skipped) << '\n';
    if (capture.parts.empty() && capture.texts.empty()) {
        context.err << texts::capture_empty(path) << '\n';
        return kUnusable;
    }
    std::vector<NewFile> files;
    for (const auto& part : capture.parts) {
        files.push_back({part.file_name, {}, [&spool, &part](std::string& bytes) {
                             return spool.fetch(part.text_at, part.text_size, bytes);
                         }});
    }
    for (const auto& t : capture.texts) files.push_back({t.file_name, t.text, {}});
    Placed placed = place_new_files(files, {{st.st_dev, st.st_ino}}, context.ask, context.err);
    if (placed != Placed::written) return exit_status_of(placed);
    for (const auto& part : capture.parts) context.out << texts::capture_part(part) << '\n';
    for (const auto& t : capture.texts) context.out << texts::capture_text(t) << '\n';
    report_gaps(capture.parts, context);
    // All files written is not what happened when a set had to give way.
    if (capture.sets_left_out > 0) {
        context.err << texts::sets_left_out(capture.sets_left_out) << '\n';
        return kSetLeftOut;
    }
    return kDone;
}

}  // namespace karvelon::encoder
