/*
 * Runs the encode command from reading the file to the exit status. The input is read and encoded
 * into a set in memory, the parts are placed in the current directory, and only after that
 * succeeds are the results and notices printed. Leftover parts of an earlier set are reported but
 * not touched.
 */
#include <algorithm>

#include "common/file_access.h"
#include "companions/encoder/command_context.h"
#include "companions/encoder/control_lines.h"
#include "companions/encoder/input_file.h"
#include "companions/encoder/short_name.h"
#include "companions/encoder/texts.h"
#include "dosname/letter_case.h"
#include "sevenplus/header_line.h"
#include "sevenplus/set_names.h"
#include "sevenplus/words.h"

namespace karvelon::encoder {

// Keeps an operator's no, or the lack of a terminal to ask at, apart from a real failure.
int exit_status_of(Placed placed) {
    switch (placed) {
        case Placed::written:
            return kDone;
        case Placed::declined:
        case Placed::no_terminal:
            return kNotWritten;
        case Placed::failed:
            break;
    }
    return kFailed;
}

namespace {

// Part files of an earlier set under the same base, which would go out with
// the new parts if the operator sent base.* to the mailbox.
std::vector<std::string> stale_parts(const std::string& base,
                                     const std::vector<std::string>& written) {
    // A directory that cannot be listed gives an empty result: the new parts are already written,
    // so only the notice is lost.
    std::vector<std::string> stale;
    auto names = common::list_directory(".");
    if (!names) return stale;
    for (const auto& name : *names) {
        // Compared as spelled, so an old file that differs from a new part only in case still
        // counts as stale.
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        std::string lower = dosname::to_lower(name);
        // The 4 is the dot and three characters of extension. Only name is lowered, so base must
        // already be in lower case.
        if (lower.size() != base.size() + 4 || !lower.starts_with(base + ".")) continue;
        std::string ext = lower.substr(base.size());
        bool part = ext == ".7pl";
        for (unsigned k = 1; k <= sevenplus::kMaxParts && !part; ++k)
            part = ext == sevenplus::part_extension(k, 2);
        if (part) stale.push_back(name);
    }
    std::sort(stale.begin(), stale.end());
    return stale;
}

}  // namespace

int encode_file(const std::string& path, const sevenplus::SetOptions& options, Context& context) {
    // read_input prints nothing when the file is over the limit, so this flag must be looked at
    // before the plain failure below, which has had its message.
    bool too_large = false;
    auto input = read_input(path, sevenplus::kMaxEncodedSize, context.err, &too_large);
    if (too_large) {
        context.err << texts::split_problem(path, sevenplus::SplitProblem::file_too_large, 0)
                    << '\n';
        return kUnusable;
    }
    if (!input) return kFailed;
    const std::string name = base_name(path);
    auto set = sevenplus::encode_set(input->bytes, name, input->dos_time, options);
    if (set.problem != sevenplus::SplitProblem::none) {
        context.err << texts::split_problem(path, set.problem, options.split.count) << '\n';
        return kUnusable;
    }
    // The bytes of each NewFile are a view of the text in set.parts, so set must outlive the call
    // to place_new_files, and the loop must take each part by reference.
    std::vector<NewFile> files;
    std::vector<std::string> names;
    for (const auto& part : set.parts) {
        files.push_back({part.file_name, part.text, {}});
        names.push_back(part.file_name);
    }
    // The identity of the input goes along so that a part whose name leads to the input file is
    // refused, even if the operator would say yes.
    Placed placed = place_new_files(files, {input->identity}, context.ask, context.err);
    if (placed != Placed::written) return exit_status_of(placed);
    context.out << texts::encoded(names, set.split.lines_per_part) << '\n';
    if (const std::string sent = sevenplus::long_name_of(name); sent != name)
        context.out << texts::name_shortened(sent) << '\n';
    for (const auto& stale : stale_parts(sevenplus::part_base_of(set.short_name), names))
        context.out << texts::stale_part(stale) << '\n';
    return kDone;
}

}  // namespace karvelon::encoder
