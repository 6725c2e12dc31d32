#include "sevenplus/line_repair.h"

#include <cstdint>
#include <utility>

#include "sevenplus/alphabet.h"
#include "sevenplus/crc7p.h"
#include "sevenplus/line_check.h"

namespace karvelon::sevenplus {

namespace {

// The three CRC registers a line's checks are made from.
struct Sums {
    std::uint16_t data;      // columns 0..63
    std::uint16_t control;   // columns 0..65
    std::uint16_t reversed;  // columns 66 down to 0
};

Sums sums_of(std::string_view line) {
    std::uint16_t data = crc7p(line.substr(0, kDataChars));
    return {data, crc7p(line.substr(kDataChars, kMiniCrcCovers - kDataChars), data),
            crc7p_reversed(line.substr(0, kCheck2Covers))};
}

// Sums after the byte at column q changes by delta, from the sums before.
Sums shifted(Sums s, std::size_t q, unsigned char delta) {
    if (q < kDataChars) s.data ^= crc7p_weight(static_cast<unsigned>(kDataChars - 1 - q), delta);
    if (q < kMiniCrcCovers)
        s.control ^= crc7p_weight(static_cast<unsigned>(kMiniCrcCovers - 1 - q), delta);
    if (q < kCheck2Covers) s.reversed ^= crc7p_weight(static_cast<unsigned>(q), delta);
    return s;
}

bool checks_hold(LineKind kind, std::string_view line, Sums s) {
    auto check2 = stored_check2(line);
    if (!check2 || *check2 != (s.reversed & kCheck2Mask)) return false;
    if (kind == LineKind::control) {
        int mini = digit_of(line[kMiniCrcColumn]);
        return mini >= 0 && static_cast<unsigned>(mini) == s.control % kRadix;
    }
    auto tag = stored_tag(line);
    return tag && tag->crc == (s.data & kLineCrcMask);
}

// Columns of a data line that must be code digits but are not.
int bad_digits(std::string_view line, std::size_t& where) {
    int count = 0;
    for (std::size_t i = 0; i < kLineLength; ++i) {
        if (digit_of(line[i]) < 0) {
            ++count;
            where = i;
        }
    }
    return count;
}

bool allowed(LineKind kind, unsigned char c) {
    if (kind == LineKind::data) return digit_of(static_cast<char>(c)) >= 0;
    // Control lines also hold blanks, '*' and other text bytes.
    return c >= 0x20 && c != 0x7F && c != 0xFF;
}

// The repairs found so far: only one distinct line counts as a repair.
class Found {
  public:
    void add(std::string_view line) {
        if (!first_)
            first_ = std::string(line);
        else if (*first_ != line)
            several_ = true;
    }
    // Two lines pass: which one was sent cannot be told, so no more are needed.
    bool several() const { return several_; }
    std::optional<std::string> result() && {
        if (several_) return std::nullopt;
        return std::move(first_);
    }

  private:
    std::optional<std::string> first_;
    bool several_ = false;
};

class Repairer {
  public:
    Repairer(LineKind kind, const std::function<bool(std::string_view)>& accept)
        : kind_(kind), accept_(accept) {}

    // What try_column needs to know of a base line, the same for every column.
    struct Base {
        Sums sums;
        int bad;  // columns that are no code digit
        std::size_t bad_at;
    };
    static Base survey(std::string_view line) {
        Base b{sums_of(line), 0, 0};
        b.bad = bad_digits(line, b.bad_at);
        return b;
    }

    // Tries every allowed byte at column q of line (69 characters) and adds
    // each form that passes to found.
    void try_column(std::string& base, const Base& known, std::size_t q, bool skip_same,
                    Found& found) {
        if (kind_ == LineKind::data && (known.bad > 1 || (known.bad == 1 && known.bad_at != q)))
            return;
        const Sums& sums = known.sums;
        const char original = base[q];
        auto try_delta = [&](unsigned delta) {
            if (delta > 0xFF || (skip_same && delta == 0)) return;
            auto c = static_cast<unsigned char>(static_cast<unsigned char>(original) ^ delta);
            if (!allowed(kind_, c)) return;
            base[q] = static_cast<char>(c);
            if (checks_hold(kind_, base, shifted(sums, q, static_cast<unsigned char>(delta))) &&
                accepted(base))
                found.add(base);
            base[q] = original;
        };
        if (q < kCheck2Covers) {
            // CRC2 is kept there and covers q: of the 16 bits of the change
            // it needs, 15 are known, so two byte changes at most can do.
            auto stored = stored_check2(base);
            if (!stored) return;
            auto needed = static_cast<std::uint16_t>((sums.reversed ^ *stored) & kCheck2Mask);
            auto following = static_cast<unsigned>(q);
            try_delta(crc7p_unweight(following, needed));
            try_delta(crc7p_unweight(following, needed | 0x8000));
            return;
        }
        for (unsigned delta = 0; delta < 256 && !found.several(); ++delta) try_delta(delta);
    }

    void try_whole(std::string_view candidate, Found& found) {
        if (checks_hold(kind_, candidate, sums_of(candidate)) &&
            (kind_ == LineKind::control || valid_digits(candidate)) && accepted(candidate))
            found.add(candidate);
    }

  private:
    static bool valid_digits(std::string_view line) {
        std::size_t where = 0;
        return bad_digits(line, where) == 0;
    }
    bool accepted(std::string_view candidate) const { return !accept_ || accept_(candidate); }

    LineKind kind_;
    const std::function<bool(std::string_view)>& accept_;
};

}  // namespace

std::optional<std::string> repair_line(std::string_view line, LineKind kind,
                                       const std::function<bool(std::string_view)>& accept) {
    Repairer repairer(kind, accept);
    Found found;
    // Every column is tried even after a repair passes: a second one that
    // passes too means the line cannot be known right.
    if (line.size() == kLineLength) {
        std::string candidate(line);
        const auto known = Repairer::survey(candidate);
        for (std::size_t q = 0; q < kLineLength && !found.several(); ++q)
            repairer.try_column(candidate, known, q, true, found);
    } else if (line.size() == kLineLength - 1) {
        for (std::size_t q = 0; q < kLineLength && !found.several(); ++q) {
            std::string candidate(line.substr(0, q));
            candidate += code_char(0);
            candidate += line.substr(q);
            repairer.try_column(candidate, Repairer::survey(candidate), q, false, found);
        }
    } else if (line.size() == kLineLength + 1) {
        for (std::size_t r = 0; r < line.size() && !found.several(); ++r) {
            std::string candidate(line.substr(0, r));
            candidate += line.substr(r + 1);
            repairer.try_whole(candidate, found);
        }
    }
    return std::move(found).result();
}

}  // namespace karvelon::sevenplus
