// libFuzzer target for everything auto7 reads from a sender: part files
// (line splitting, header, long-name and footer lines, data lines and their
// repair), correction files and the kept index.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "companions/auto7/correction_apply.h"
#include "companions/auto7/correction_file.h"
#include "companions/auto7/file_name.h"
#include "companions/auto7/kept_index.h"
#include "companions/auto7/line_repair.h"
#include "companions/auto7/set_decoder.h"
#include "companions/auto7/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace karvelon::sevenplus;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    SetDecoder decoder;
    PartResult first = decoder.add_part(1, input);
    if (first.problem == PartProblem::none) {
        // The same bytes as part 2 take the other-part and other-set paths.
        if (decoder.header()->parts > 1) decoder.add_part(2, input);
        if (decoder.data().size() != decoder.header()->size) __builtin_trap();
        for (const auto& m : decoder.missing())
            if (m.part == 0 || m.line >= decoder.header()->lines_per_part) __builtin_trap();
        if (output_file_name(decoder.long_name(), decoder.header()->name).find('/') !=
            std::string::npos)
            __builtin_trap();
    }

    for (std::string_view line : split_lines(input)) {
        for (LineKind kind : {LineKind::data, LineKind::control}) {
            if (auto fixed = repair_line(line, kind); fixed && fixed->size() != 69)
                __builtin_trap();
        }
    }

    CorrectionRead read = read_correction_file(input);
    if (auto index = parse_kept_index(input)) {
        std::string kept(index->size, '\0');
        apply_correction(*index, kept, read.correction);
        if (kept.size() != index->size) __builtin_trap();
    }
    return 0;
}
