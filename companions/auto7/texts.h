// Every text auto7 shows, in Dutch, short enough for one line of the screen.
// Names in them are shown with their control bytes made harmless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sevenplus/set_decoder.h"

namespace karvelon::auto7::texts {

std::string usage();
std::string no_set_found();
std::string several_sets(const std::vector<std::string>& bases);
std::string ambiguous_name(std::string_view wanted);
std::string cannot_read(std::string_view file, int error);
std::string cannot_write(std::string_view file, int error);

std::string part_missing(std::string_view file);
std::string part_problem(std::string_view file, const sevenplus::PartResult& result,
                         unsigned expected_part);
std::string part_summary(std::string_view file, unsigned part, unsigned parts,
                         const sevenplus::PartResult& result);
std::string missing_line(std::string_view file, const sevenplus::MissingLine& line);
std::string other_encoding(std::string_view file, const sevenplus::OtherEncoding& part);
std::string mixed_encodings();
// The lines missing from one part, or from each of the parts first to last
// (the same lines in each), as ranges: "data.p02: 4 regels ontbreken of
// onherstelbaar: 003-005 en 00A." One line alone is said as before.
std::string missing_lines(std::string_view first, std::string_view last,
                          const std::vector<sevenplus::MissingLine>& missing);
std::string footers_damaged(const std::vector<unsigned>& parts);
std::string footers_absent(const std::vector<unsigned>& parts);
std::string repaired_total(unsigned count);
std::string footer_damaged(std::string_view file);
std::string footer_absent(std::string_view file);
std::string long_name_damaged();
std::string no_valid_time();
std::string name_changed(std::string_view from, std::string_view to);

std::string overwrite_question(std::string_view name);
std::string not_overwritten_without_terminal(std::string_view name);
std::string not_overwritten(std::string_view name);
std::string decoded(std::string_view name, std::uint32_t size);
// What failed (the lines missing, by part) and what to do.
std::string not_decoded(const std::vector<sevenplus::MissingLine>& missing,
                        std::string_view report);

std::string no_correction(std::string_view file);
std::string correction_unreadable(std::string_view file);
std::string correction_bad_crc(std::string_view file);
std::string no_kept_state(std::string_view index);
std::string where_correction_goes(std::string_view file, std::string_view index,
                                  const std::optional<std::string>& directory);
std::string kept_state_damaged(std::string_view file);
std::string correction_for_other_file(std::string_view file, std::string_view name);
std::string correction_other_time(std::string_view file, std::uint32_t sender_time,
                                  std::uint32_t sent_time);
std::string apply_anyway_question();
std::string correction_not_applied(std::string_view file, bool no_terminal);
std::string correction_applied(std::string_view file, unsigned filled, unsigned unusable);
std::string still_missing(const std::vector<sevenplus::MissingLine>& missing,
                          std::string_view report);

std::string progress(unsigned part, unsigned parts);
// With its line end: it is written as it stands, when no memory is left.
std::string_view out_of_memory();

}  // namespace karvelon::auto7::texts
