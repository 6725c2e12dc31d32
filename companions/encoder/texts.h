// Every text karvelon-7plus shows, in Dutch like the rest of the package.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "companions/encoder/capture_splitter.h"
#include "companions/encoder/correction_writer.h"
#include "companions/encoder/split_plan.h"

namespace karvelon::encoder::texts {

std::string usage();
std::string option_needs_value(std::string_view option);
std::string bad_number(std::string_view option, std::string_view value);
std::string unknown_option(std::string_view option);

std::string cannot_read(std::string_view file, int error);
std::string cannot_write(std::string_view file, int error);
std::string not_a_file(std::string_view file);
// The count is the number asked for in the SplitRequest. It is read only for too_many_parts and
// parts_too_large, and SplitProblem::none gives an empty string.
std::string split_problem(std::string_view file, sevenplus::SplitProblem problem, unsigned count);
// Needs at least one file, in part order, since the first and last names stand for the whole
// range.
std::string encoded(const std::vector<std::string>& files, unsigned lines_per_part);
// Takes the name after shortening; its size is the length reported.
std::string name_shortened(std::string_view sent);
std::string stale_part(std::string_view name);

std::string would_replace_input(std::string_view name);
// Like the two refusals that follow, needs a list with at least one name.
std::string overwrite_question(const std::vector<std::string>& existing);
std::string not_overwritten_without_terminal(const std::vector<std::string>& existing);
std::string not_overwritten(const std::vector<std::string>& existing);
std::string appeared_meanwhile(std::string_view name);

std::string no_report(std::string_view file);
std::string report_unreadable(std::string_view file);
std::string report_bad_crc(std::string_view file);
std::string original_not_found(std::string_view short_name, std::string_view where);
std::string original_ambiguous(std::string_view short_name, const std::vector<std::string>& list);
// Empty for CorrectionRefusal::none, so test for a refusal before showing it.
std::string correction_problem(std::string_view original, sevenplus::CorrectionRefusal problem,
                               std::string_view short_name, std::uint32_t size);
// The unknown lines are reported next to count, not subtracted from it.
std::string correction_written(std::string_view file, unsigned count, unsigned unknown);

std::string capture_part(const sevenplus::CapturedPart& part);
std::string capture_text(const sevenplus::CapturedText& found);
std::string capture_skipped(const sevenplus::SkippedPart& skipped);
// Call it only when parts are missing: an empty list would still yield a sentence, without
// numbers.
std::string capture_lacks(std::string_view short_name, const std::vector<unsigned>& parts);
// Meant for a count above zero; zero would still produce a message.
std::string sets_left_out(unsigned count);
std::string capture_empty(std::string_view file);

}  // namespace karvelon::encoder::texts
