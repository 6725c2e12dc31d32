#include <algorithm>
#include <cerrno>

#include "companions/encoder/capture_splitter.h"
#include "companions/encoder/command_context.h"
#include "companions/encoder/input_file.h"
#include "companions/encoder/messages.h"

namespace karvelon::encoder {

namespace {

// A mailbox file of a long session is large, but not larger than this.
constexpr std::uint64_t kMaxCapture = 64u << 20;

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
        if (!lacking.empty()) context.out << text::capture_lacks(set, lacking) << '\n';
    }
}

}  // namespace

int split_capture_file(const std::string& path, Context& context) {
    bool too_large = false;
    auto input = read_input(path, kMaxCapture, context.err, &too_large);
    if (too_large) {
        context.err << text::cannot_read(path, EFBIG) << '\n';
        return kUnusable;
    }
    if (!input) return kFailed;
    auto capture = sevenplus::split_capture(input->bytes);
    for (const auto& skipped : capture.skipped)
        context.out << text::capture_skipped(skipped) << '\n';
    if (capture.parts.empty() && capture.texts.empty()) {
        context.err << text::capture_empty(path) << '\n';
        return kUnusable;
    }
    std::vector<NewFile> files;
    for (const auto& part : capture.parts) files.push_back({part.file_name, part.text});
    for (const auto& t : capture.texts) files.push_back({t.file_name, t.text});
    Placed placed = place_new_files(files, {input->identity}, context.ask, context.err);
    if (placed != Placed::written) return exit_status_of(placed);
    for (const auto& part : capture.parts) context.out << text::capture_part(part) << '\n';
    for (const auto& t : capture.texts) context.out << text::capture_text(t) << '\n';
    report_gaps(capture.parts, context);
    // All files written is not what happened when a set had to give way.
    if (capture.sets_left_out > 0) {
        context.err << text::sets_left_out(capture.sets_left_out) << '\n';
        return kSetLeftOut;
    }
    return kDone;
}

}  // namespace karvelon::encoder
