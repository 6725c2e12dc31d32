/*
 * Answers an error report with a correction file made from the sender's original. answer_report
 * reads and checks the report first, because its names are what find_original searches a directory
 * by. The original is then read and handed with the report to make_correction, and the result goes
 * to place_new_files. Each step that fails ends the command with its own exit status, so nothing
 * is placed unless the earlier ones succeeded.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "common/file_access.h"
#include "companions/encoder/command_context.h"
#include "companions/encoder/correction_writer.h"
#include "companions/encoder/error_report_reader.h"
#include "companions/encoder/input_file.h"
#include "companions/encoder/short_name.h"
#include "companions/encoder/texts.h"
#include "dosname/letter_case.h"
#include "sevenplus/set_names.h"
#include "sevenplus/words.h"

namespace karvelon::encoder {

namespace {

// A path that stat cannot reach counts as no directory, so answer_report goes on to open it as a
// file and fails there.
bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The sender's copy of the file in dir: by the long name the report gives,
// else by its 8.3 name. The set's own part files and reports have other 8.3
// names, so they are never taken for it.
int find_original(const std::string& dir, const sevenplus::ErrorReport& report, std::string& found,
                  Context& context) {
    auto names = common::list_directory(dir);
    if (!names) {
        context.err << texts::cannot_read(dir, errno) << '\n';
        return kFailed;
    }
    // An empty prefix keeps names in the current directory bare, "data.bin" and not "./data.bin".
    // Reading dir.back() needs a non-empty dir, which the caller ensures by passing "." for an
    // empty one.
    const std::string prefix = dir == "." ? "" : (dir.back() == '/' ? dir : dir + "/");
    std::vector<std::string> candidates;
    if (!report.long_name.empty()) {
        // The exact spelling is tried first, as a directory may hold both "Data.bin" and
        // "data.bin", and ignoring case could pick the wrong one.
        if (auto exact = std::find(names->begin(), names->end(), report.long_name);
            exact != names->end()) {
            found = prefix + *exact;
            return kDone;
        }
        if (auto any_case = sevenplus::find_ignoring_case(*names, report.long_name)) {
            found = prefix + *any_case;
            return kDone;
        }
    }
    for (const auto& name : *names) {
        if (!dosname::equals_ignoring_case(sevenplus::short_name_of(name), report.short_name))
            continue;
        // Asked only of names that already match, which spares a stat call for each other entry.
        if (!is_directory(prefix + name)) candidates.push_back(name);
    }
    // Of several with that 8.3 name, "data.bin" is the one the receiver's
    // decoder writes too; others make the choice a guess.
    const std::string plain = dosname::to_lower(report.short_name);
    // With "data.bin" and "DATA.BIN" present the first is taken. With "Data.bin" and "DATA.BIN"
    // alone both stay, and the search ends as ambiguous.
    if (auto same = std::find(candidates.begin(), candidates.end(), plain);
        same != candidates.end())
        candidates = {*same};
    if (candidates.size() == 1) {
        found = prefix + candidates.front();
        return kDone;
    }
    if (candidates.empty())
        context.err << texts::original_not_found(report.short_name, dir) << '\n';
    else
        context.err << texts::original_ambiguous(report.short_name, candidates) << '\n';
    return kUnusable;
}

}  // namespace

int answer_report(const std::string& report_path, const std::string& original,
                  const sevenplus::SetOptions& options, Context& context) {
    // Reports are limited to 1,048,576 bytes, far below what the original may have.
    auto report_file = read_input(report_path, 1u << 20, context.err);
    if (!report_file) return kFailed;
    auto read = sevenplus::read_error_report(report_file->bytes);
    switch (read.problem) {
        case sevenplus::ReportProblem::no_start:
            context.err << texts::no_report(report_path) << '\n';
            return kUnusable;
        case sevenplus::ReportProblem::bad_form:
            context.err << texts::report_unreadable(report_path) << '\n';
            return kUnusable;
        case sevenplus::ReportProblem::bad_crc:
            context.err << texts::report_bad_crc(report_path) << '\n';
            return kUnusable;
        case sevenplus::ReportProblem::none:
            break;
    }
    const sevenplus::ErrorReport& report = read.report;
    std::string original_path = original;
    // A path that names a file is used as given, without comparing its name with the report's;
    // make_correction decides whether the contents will do.
    if (original.empty() || is_directory(original)) {
        int status =
            find_original(original.empty() ? "." : original, report, original_path, context);
        if (status != kDone) return status;
    }
    bool too_large = false;
    auto input = read_input(original_path, sevenplus::kMaxEncodedSize, context.err, &too_large);
    // Tested before the missing input, so that a file beyond kMaxEncodedSize is answered as one of
    // another size, with kUnusable, and not as a failure to read.
    if (too_large) {
        context.err << texts::correction_problem(original_path,
                                                 sevenplus::CorrectionRefusal::other_size,
                                                 report.short_name, report.size)
                    << '\n';
        return kUnusable;
    }
    if (!input) return kFailed;
    auto made = sevenplus::make_correction(report, input->bytes, base_name(original_path),
                                           input->dos_time, options.time_form, options.line_end);
    if (made.problem != sevenplus::CorrectionRefusal::none) {
        context.err << texts::correction_problem(original_path, made.problem, report.short_name,
                                                 report.size)
                    << '\n';
        return kUnusable;
    }
    // The identities of both files read go along with the new one, and the outcome alone decides
    // the exit status. The success line is printed only when the file was written.
    Placed placed =
        place_new_files({{made.file_name, made.text, {}}}, {input->identity, report_file->identity},
                        context.ask, context.err);
    if (placed == Placed::written)
        context.out << texts::correction_written(made.file_name, made.lines, made.unknown) << '\n';
    return exit_status_of(placed);
}

}  // namespace karvelon::encoder
