#include <unistd.h>

#include <algorithm>

#include "common/file_access.h"
#include "companions/auto7/command_context.h"
#include "companions/auto7/damage_listing.h"
#include "companions/auto7/new_file.h"
#include "companions/auto7/output_file.h"
#include "companions/auto7/progress_line.h"
#include "companions/auto7/texts.h"
#include "dosname/letter_case.h"
#include "sevenplus/error_report.h"
#include "sevenplus/file_name.h"
#include "sevenplus/kept_index.h"
#include "sevenplus/set_decoder.h"
#include "sevenplus/set_names.h"
#include "sevenplus/text_lines.h"
#include "sevenplus/words.h"

namespace karvelon::auto7 {

using namespace sevenplus;

namespace {

// Sets of this size and more take long enough for a line that shows progress.
constexpr std::uint32_t kProgressFrom = 256 * 1024;

// The current directory adds no prefix: "." and "data.p01" give "data.p01", while "in" gives
// "in/data.p01".
std::string join(const std::string& dir, const std::string& name) {
    return dir == "." ? name : dir + "/" + name;
}

// Keeps what was decoded and writes the report that asks for the rest.
int keep_for_correction(const SetDecoder& decoder, const std::string& base, bool upper,
                        Context& context) {
    const Header& header = *decoder.header();
    ErrorReport report;
    report.short_name = header.name;
    report.long_name = decoder.long_name();
    report.lines_per_part = header.lines_per_part;
    report.size = header.size;
    report.timestamp = decoder.footer() ? decoder.footer()->timestamp : "0";
    report.missing = decoder.missing();

    KeptIndex index;
    index.short_name = dosname::to_lower(header.name);
    index.long_name = decoder.long_name();
    index.dos_time = decoder.footer() ? decoder.footer()->dos_time : 0;
    index.lines_per_part = header.lines_per_part;
    index.size = header.size;
    for (const auto& m : decoder.missing())
        index.missing.push_back((m.part - 1) * header.lines_per_part + m.line);
    std::sort(index.missing.begin(), index.missing.end());

    const std::string report_name = base + own_extension(".err", upper);
    const std::pair<std::string, std::string> files[] = {
        {base + own_extension(".7mf", upper), decoder.data()},
        {base + own_extension(".7ix", upper), format_kept_index(index)},
        {report_name, format_error_report(report)},
    };
    for (const auto& [name, bytes] : files) {
        if (int error = replace_file(name, bytes)) {
            context.err << texts::cannot_write(name, error) << '\n';
            return kFailed;
        }
    }
    context.err << texts::not_decoded(decoder.missing(), report_name) << '\n';
    return kIncomplete;
}

// A decoding kept from an earlier, incomplete copy of this set is of no
// use once the set came whole. Only auto7's own files for this very file go,
// and only when every line they hold stands the same in the file just
// written: nothing of them is lost then.
void remove_kept_decoding(const std::string& base, const Header& header,
                          const std::string& decoded) {
    auto here = common::list_directory(".");
    if (!here) return;
    const NamesIgnoringCase names(*here);
    auto index_name = names.find(base + ".7ix");
    auto data_name = names.find(base + ".7mf");
    if (!index_name || !data_name) return;
    auto index_bytes = common::read_file(*index_name, std::size_t{64} * 1024 * 1024);
    auto kept = common::read_file(*data_name, decoded.size());
    if (!index_bytes.bytes || !kept.bytes) return;
    auto index = parse_kept_index(*index_bytes.bytes);
    if (!index || !dosname::equals_ignoring_case(index->short_name, header.name) ||
        index->size != header.size || index->lines_per_part != header.lines_per_part ||
        kept.bytes->size() != decoded.size())
        return;
    std::vector<bool> missing(header.total_lines());
    for (std::uint32_t n : index->missing)
        if (n < missing.size()) missing[n] = true;
    for (std::size_t n = 0; n < missing.size(); ++n) {
        if (missing[n]) continue;
        const std::size_t at = n * kBytesPerLine;
        const std::size_t count = std::min(kBytesPerLine, decoded.size() - at);
        if (kept.bytes->compare(at, count, decoded, at, count) != 0) return;
    }
    unlink(index_name->c_str());
    unlink(data_name->c_str());
}

// The set's parts found: the names in its directory, and its first part,
// whose case the files written beside it take.
struct SetFiles {
    NamesIgnoringCase folded;
    std::string first;
    bool upper = false;
};

// The set's first part (NAME.P01 or NAME.7PL, in any case), or what is
// wrong with the names there.
StageResult<SetFiles> find_set(const std::string& dir, const std::string& base, Context& context) {
    auto names = common::list_directory(dir);
    if (!names) {
        context.err << texts::cannot_read(dir, errno) << '\n';
        return kFailed;
    }
    NamesIgnoringCase folded(*names);
    bool ambiguous = false;
    std::optional<std::string> first;
    for (const char* ext : {".p01", ".7pl"}) {
        first = folded.find(base + ext, &ambiguous);
        if (ambiguous) {
            context.err << texts::ambiguous_name(base + ext) << '\n';
            return kUnusable;
        }
        if (first) break;
    }
    if (!first) {
        // Named in the case the other parts have, when there are any.
        bool upper =
            std::none_of(base.begin(), base.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        for (unsigned k = 2; k <= kMaxParts; ++k) {
            if (auto other = folded.find(base + part_extension(k, kMaxParts))) {
                upper = dosname::to_lower(other->substr(other->size() - 3)) !=
                        other->substr(other->size() - 3);
                break;
            }
        }
        context.err << texts::part_missing(base + own_extension(".p01", upper)) << '\n';
        return kUnusable;
    }
    const bool upper =
        dosname::to_lower(first->substr(first->size() - 3)) != first->substr(first->size() - 3);
    return SetFiles{std::move(folded), std::move(*first), upper};
}

// The file of part k (after the first), or why there is none.
StageResult<std::string> find_part(const std::string& base, const SetFiles& set, unsigned k,
                                   unsigned parts, const std::function<void()>& stop_progress,
                                   Context& context) {
    bool ambiguous = false;
    std::string wanted = base + part_extension(k, parts);
    auto found = set.folded.find(wanted, &ambiguous);
    if (!found) {
        std::string shown = base + own_extension(part_extension(k, parts), set.upper);
        stop_progress();
        context.err << (ambiguous ? texts::ambiguous_name(shown) : texts::part_missing(shown))
                    << '\n';
        return kUnusable;
    }
    return std::move(*found);
}

// Part k read into the decoder, line by line, and what it came to.
StageResult<PartResult> read_part(const std::string& dir, const std::string& file, unsigned k,
                                  SetDecoder& decoder, const std::function<void()>& stop_progress,
                                  Context& context) {
    decoder.begin_part(k);
    LineSplitter splitter([&](std::string_view line, bool cut) {
        if (decoder.wants_lines()) decoder.add_line(line, cut);
    });
    int error = common::read_in_pieces(join(dir, file), [&](std::string_view piece) {
        splitter.feed(piece);
        return decoder.wants_lines();
    });
    if (error != 0) {
        stop_progress();
        context.err << texts::cannot_read(file, error) << '\n';
        return kFailed;
    }
    splitter.finish();
    PartResult result = decoder.end_part();
    if (result.problem != PartProblem::none) {
        stop_progress();
        context.err << texts::part_problem(file, result, k) << '\n';
        return kUnusable;
    }
    return result;
}

// What part k had to say, as soon as it is read.
void say_part(const std::string& file, unsigned k, unsigned parts, const PartResult& result,
              Context& context) {
    if (!result.missing.empty())
        context.err << texts::missing_lines(file, file, result.missing) << '\n';
    if (result.footer == LineState::damaged) context.err << texts::footer_damaged(file) << '\n';
    if (result.footer == LineState::absent) context.err << texts::footer_absent(file) << '\n';
    if (result.long_name == LineState::damaged) context.err << texts::long_name_damaged() << '\n';
    // One write a line: the stream flushes after every insertion.
    context.out << texts::part_summary(file, k, parts, result) + '\n';
}

// Every part of the set read into the decoder, in order; the names of their
// files.
StageResult<std::vector<std::string>> read_parts(const std::string& dir, const std::string& base,
                                                 const SetFiles& set, SetDecoder& decoder,
                                                 Context& context) {
    std::vector<std::string> part_files;
    std::optional<ProgressLine> progress;
    // A large set at a terminal keeps what its parts have to say for the
    // end, in few lines; else each part is listed as it is read.
    DamageListing listing;
    const std::function<void()> stop_progress = [&] {
        if (!progress) return;
        progress->clear();
        for (const auto& line : listing.finish()) context.err << line + '\n';
    };
    for (unsigned k = 1; k == 1 || k <= decoder.header()->parts; ++k) {
        StageResult<std::string> file =
            k == 1 ? StageResult<std::string>(set.first)
                   : find_part(base, set, k, decoder.header()->parts, stop_progress, context);
        if (!file) return file.status();
        part_files.push_back(*file);
        StageResult<PartResult> result = read_part(dir, *file, k, decoder, stop_progress, context);
        if (!result) return result.status();
        if (!progress) progress.emplace(STDOUT_FILENO, decoder.header()->size >= kProgressFrom);
        if (progress->active()) {
            listing.add(*file, *result);
        } else {
            say_part(*file, k, decoder.header()->parts, *result, context);
        }
        progress->show(texts::progress(k, decoder.header()->parts));
    }
    stop_progress();
    return part_files;
}

// Parts of two encodings would join into a file that neither was: no
// file, no kept decoding, no report asking for lines of such a mix.
bool refuse_mixed_encodings(const SetDecoder& decoder, const std::vector<std::string>& part_files,
                            Context& context) {
    auto other = decoder.other_encodings();
    if (other.empty()) return false;
    for (const auto& o : other)
        context.err << texts::other_encoding(part_files.at(o.part - 1), o) << '\n';
    context.err << texts::mixed_encodings() << '\n';
    return true;
}

// The whole file written, and a decoding kept from an earlier copy gone
// once it is.
int write_whole(const SetDecoder& decoder, const std::string& base, Context& context) {
    const auto& footer = decoder.footer();
    int status =
        write_decoded(decoder.long_name(), decoder.header()->name, footer ? footer->dos_time : 0,
                      footer.has_value(), decoder.data(), context);
    if (status == kDecoded) remove_kept_decoding(base, *decoder.header(), decoder.data());
    return status;
}

}  // namespace

int decode_set(const std::string& dir, const std::string& base, Context& context) {
    StageResult<SetFiles> set = find_set(dir, base, context);
    if (!set) return set.status();
    SetDecoder decoder;
    StageResult<std::vector<std::string>> part_files =
        read_parts(dir, base, *set, decoder, context);
    if (!part_files) return part_files.status();
    if (refuse_mixed_encodings(decoder, *part_files, context)) return kUnusable;
    if (!decoder.complete()) return keep_for_correction(decoder, base, set->upper, context);
    return write_whole(decoder, base, context);
}

int write_decoded(const std::string& long_name, const std::string& short_name,
                  std::uint32_t dos_time, bool has_time, const std::string& bytes,
                  Context& context) {
    const std::string name = output_file_name(long_name, short_name);
    const std::string given = long_name.empty() ? dosname::to_lower(short_name) : long_name;
    if (name != given) context.out << texts::name_changed(given, name) << '\n';

    std::optional<std::time_t> when;
    if (has_time) {
        if (auto t = decode_dos_time(dos_time)) when = local_time_of(*t);
    }
    if (!when) context.err << texts::no_valid_time() << '\n';

    auto placed = place_output(name, bytes, when,
                               [&] { return context.ask(texts::overwrite_question(name)); });
    switch (placed.kind) {
        case PlaceResult::Kind::written:
            context.out << texts::decoded(name, static_cast<std::uint32_t>(bytes.size())) << '\n';
            return kDecoded;
        case PlaceResult::Kind::no_terminal:
            context.err << texts::not_overwritten_without_terminal(name) << '\n';
            return kNotWritten;
        case PlaceResult::Kind::declined:
            context.err << texts::not_overwritten(name) << '\n';
            return kNotWritten;
        case PlaceResult::Kind::failed:
            break;
    }
    context.err << texts::cannot_write(name, placed.error) << '\n';
    return kFailed;
}

}  // namespace karvelon::auto7
