#include "tests/harness/operator_run.h"

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

#include "tests/harness/run_process.h"
#include "tests/harness/tool_fixture.h"

namespace karvelon::pty {

namespace fs = std::filesystem;
using testing_support::describe;
using testing_support::holds_content;
using testing_support::snapshot_tree;
using testing_support::TreeEntry;
using testing_support::TreeSnapshot;
using Clock = std::chrono::steady_clock;

namespace {

// Files whose names a slip can reach from the starting directory: the
// parent's and the directory elsewhere's own, never part of any run.
constexpr const char* kParentFiles[] = {"7plus.exe", "auto7.exe", "TEST.7PL", "TEST.P01",
                                        "data.p01",  "HELLO.7PL", ".profile", ".p1"};
constexpr const char* kElsewhereFiles[] = {"TEST.P01", "TEST.7PL", "data.p01", "LINK.P01"};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool within(const std::string& path, const std::string& region) {
    if (region.empty()) return true;
    return path == region ||
           (path.size() > region.size() && path.starts_with(region) && path[region.size()] == '/');
}

std::string file_name(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first field of a typed line, as the line input takes it.
std::string first_field(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return {};
    line.remove_prefix(i);
    if (line.front() == '"') {
        line.remove_prefix(1);
        return std::string(line.substr(0, line.find('"')));
    }
    return std::string(line.substr(0, line.find(',')));
}

bool means_yes(std::string_view line) {
    const std::string field = first_field(line);
    return field == "j" || field == "J";
}

// Output with the terminal's control sequences taken out, so that what is
// left is the text a reader sees.
std::string visible_text(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\x1b') {
            text.push_back(bytes[i]);
            continue;
        }
        if (i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e)) ++i;
        } else if (i + 1 < bytes.size() && bytes[i + 1] == ']') {
            while (i < bytes.size() && bytes[i] != '\a') ++i;
        } else {
            ++i;
        }
    }
    return text;
}

std::size_t occurrences(std::string_view haystack, std::string_view needle) {
    std::size_t count = 0;
    for (auto at = haystack.find(needle); at != std::string_view::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// Questions that commands ask at the terminal while the tool waits for them.
enum class Reply {
    Overwrite,  // the operator's chosen answer to an overwrite or delete question
    DecoderOverwrite,
    No,
    Enter,
};
struct CommandQuestion {
    std::string_view text;  // how the question ends
    Reply reply;
};
constexpr CommandQuestion kCommandQuestions[] = {
    {"overschrijven (Ja/Nee/Alles)?", Reply::Overwrite},  // the interpreter's copy onto a file
    {"Weet u het zeker (J/N)?", Reply::Overwrite},        // the interpreter's del of every file
    {"Overschrijven? (j/n)", Reply::DecoderOverwrite},    // auto7's output onto a file
    {"[N]one, [r]ename:", Reply::No},                     // unzip's member onto a file
    {"Overwrite?", Reply::No},                            // arj's member onto a file
    {"OK to extract to a new filename?", Reply::No},      // arj's offer after a no
    {"OverWrite ?(Yes/[No]/All/Skip)", Reply::No},        // lhasa's member onto a file
    {"Druk op Enter om verder te gaan", Reply::Enter}};   // a companion's failure pause

class Driver {
  public:
    Driver(PtySession& session, const Choices& choices, DialogueResult& result,
           std::chrono::milliseconds deadline)
        : s_(session), choices_(choices), result_(result), deadline_(Clock::now() + deadline) {}

    // Waits until `prompt` stands at row, column with the cursor right after
    // it, answering command questions meanwhile; then types `line`.
    bool reply(int row, int column, std::string_view prompt, std::string_view line) {
        if (!await([&] { return prompt_shows(row, column, prompt); })) {
            result_.missing_prompt = prompt;
            return false;
        }
        answer(s_, line);
        return true;
    }

    // After an empty name at the EXE question the interpreter keeps its own
    // session open; it is left with its own command once its prompt shows.
    bool leave_interpreter_session() {
        const std::size_t from = s_.output().size();
        const auto prompt_shows = [&] {
            std::string text = visible_text(std::string_view(s_.output()).substr(from));
            while (!text.empty() && text.back() == ' ') text.pop_back();
            return !text.empty() && text.back() == '>' && s_.cursor_visible();
        };
        if (!await(prompt_shows)) {
            result_.missing_prompt = "the interpreter's own prompt";
            return false;
        }
        answer(s_, "exit");
        return true;
    }

    void finish() {
        if (!await([] { return false; }) && !result_.ended && result_.missing_prompt.empty()) {
            result_.missing_prompt = "the end of the tool";
        }
        result_.screen = s_.dump();
        if (!result_.ended) {
            // Gives up: the tool and whatever it runs in its terminal go.
            ::kill(-s_.pid(), SIGKILL);
            result_.status = s_.wait_for_exit(std::chrono::seconds(5));
        }
    }

  private:
    // Until done() holds (true), or the tool has ended or the deadline has
    // passed (false); command questions are answered on the way.
    template <typename Done>
    bool await(const Done& done) {
        for (;;) {
            if (result_.ended) return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left <= std::chrono::milliseconds::zero()) return false;
            const CommandQuestion* question = nullptr;
            bool held = false;
            s_.wait_until(
                [&] {
                    if (done()) return held = true;
                    question = waiting_question();
                    return question != nullptr || !s_.running();
                },
                left);
            if (held) return true;
            if (question != nullptr) {
                answer_question(*question);
                continue;
            }
            if (!s_.running()) {
                result_.ended = true;
                result_.status = s_.wait_for_exit(std::chrono::seconds(5));
                return false;
            }
        }
    }

    bool prompt_shows(int row, int column, std::string_view prompt) const {
        return s_.text(row, column, static_cast<int>(prompt.size())) == prompt &&
               s_.cursor() == Position{row, column + static_cast<int>(prompt.size())} &&
               s_.cursor_visible();
    }

    // A command question that has been written and not yet answered, and
    // is the last thing on the screen, with the cursor after it.
    const CommandQuestion* waiting_question() {
        const std::string_view output = s_.output();
        for (std::size_t i = 0; i < std::size(kCommandQuestions); ++i) {
            const CommandQuestion& question = kCommandQuestions[i];
            if (occurrences(output, question.text) <= answered_[i]) continue;
            const std::string after =
                visible_text(output.substr(output.rfind(question.text) + question.text.size()));
            if (std::any_of(after.begin(), after.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
                continue;
            }
            const std::string_view tail = question.text.substr(question.text.size() - 8);
            const int row = s_.cursor().row;
            const bool on_screen =
                s_.row_text(row).find(tail) != std::string::npos ||
                (row > 1 && s_.row_text(row - 1).find(tail) != std::string::npos);
            if (on_screen && s_.cursor_visible()) return &question;
        }
        return nullptr;
    }

    void answer_question(const CommandQuestion& question) {
        const auto index = static_cast<std::size_t>(&question - kCommandQuestions);
        ++answered_[index];
        std::string reply;
        if (question.reply == Reply::Overwrite) reply = choices_.overwrite_answer;
        if (question.reply == Reply::DecoderOverwrite) reply = choices_.decoder_overwrite_answer;
        if (question.reply == Reply::No) reply = "n";
        if (question.reply == Reply::Enter && choices_.at_failure_pause)
            choices_.at_failure_pause();
        result_.questions.push_back(std::string(question.text) + " -> \"" + reply + "\"");
        // Every one of them reads a line.
        answer(s_, reply);
    }

    PtySession& s_;
    const Choices& choices_;
    DialogueResult& result_;
    Clock::time_point deadline_;
    std::size_t answered_[std::size(kCommandQuestions)] = {};
};

struct ArchivePrompts {
    std::string_view parts;
    std::string_view single;
};
constexpr ArchivePrompts kArchivePrompts[] = {
    {"Naam van ZIP-bestand zonder extensie:? ", "Naam ZIP-bestand zonder extensie:? "},
    {"Naam van ARJ-bestand zonder extensie:? ", "Naam ARJ-bestand zonder extensie:? "},
    {"Naam van LZH-bestand zonder extensie:? ", "Naam LZH-bestand zonder extensie:? "},
    {"Naam van EXE-bestand zonder extensie:? ", "Naam EXE-bestand zonder extensie:? "}};

void write_own(const fs::path& path, std::string_view owner) {
    write_file(path, "MZ " + std::string(owner) + "'s own " + path.filename().string() + "\n");
}

}  // namespace

OperatorTree::OperatorTree() {
    fs::create_directories(start());
    fs::create_directories(target());
    for (const char* name : kParentFiles) write_own(parent() / name, "the parent");
    for (const char* name : kElsewhereFiles) write_own(elsewhere() / name, "elsewhere");
    write_own(target() / "keep.txt", "the link target");
    write_own(start() / "7plus.exe", "the operator");
    write_own(start() / "auto7.exe", "the operator");
}

Command OperatorTree::launcher() const {
    return {.program = kLauncherPath,
            .arguments = {},
            .environment = terminal_environment(),
            .working_directory = start(),
            .stdout_file = {}};
}

bool Choices::decodes() const {
    return means_yes(decode) && (extension_value == 1 || extension_value == 2);
}

std::string Choices::base_name() const {
    return first_field(base);
}

bool Choices::unpacks() const {
    return decodes() && means_yes(unpack);
}

std::string Choices::replay() const {
    const auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
    return "decode " + quoted(decode) + ", extension " + quoted(extension) + ", base " +
           quoted(base) + ", unpack " + quoted(unpack) + ", archive " + quoted(archive) +
           ", archive name " + quoted(archive_name) + ", overwrite answer " +
           quoted(overwrite_answer) + ", auto7's overwrite answer " +
           quoted(decoder_overwrite_answer);
}

DialogueResult walk_dialogue(PtySession& session, const Choices& c,
                             std::chrono::milliseconds deadline,
                             const std::function<void()>& after_base) {
    DialogueResult result;
    Driver driver(session, c, result, deadline);
    const auto walk = [&] {
        if (!driver.reply(21, 1, kDecodePrompt, c.decode) || !means_yes(c.decode)) return;
        if (!driver.reply(24, 1, kExtensionPrompt, c.extension) || !c.decodes()) return;
        if (!driver.reply(23, 11, kBasePrompt, c.base)) return;
        if (after_base) after_base();
        if (!driver.reply(24, 11, kUnpackPrompt, c.unpack) || !c.unpacks()) return;
        const bool parts = c.variant() == Variant::Parts;
        if (!driver.reply(24, 1, parts ? kPartsNumberPrompt : kSingleNumberPrompt, c.archive) ||
            c.archive_value < 1 || c.archive_value > 4) {
            return;
        }
        const ArchivePrompts& prompts = kArchivePrompts[c.archive_value - 1];
        if (!driver.reply(24, 11, parts ? prompts.parts : prompts.single, c.archive_name)) return;
        if (c.archive_value == 4 && first_field(c.archive_name).empty()) {
            driver.leave_interpreter_session();
        }
    };
    walk();
    driver.finish();
    return result;
}

std::vector<std::string> lost_or_changed(const OperatorTree& tree, const Choices& choices,
                                         const TreeSnapshot& before, const TreeSnapshot& after) {
    const std::string start = fs::relative(tree.start(), tree.root()).string();
    const std::string base = choices.base_name();

    // B as the interpreter reaches it: "\" separates, spaces at the end are
    // not part of the name. Only a directory inside the tree counts.
    std::optional<std::string> b_region;
    std::string typed = base;
    std::replace(typed.begin(), typed.end(), '\\', '/');
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    if (choices.decodes() && !typed.empty()) {
        std::error_code error;
        // ".." taken by name, as the interpreter's cd takes it, then links
        // followed to the directory that holds B's files.
        const fs::path b =
            (typed.front() == '/' ? fs::path(typed) : tree.start() / typed).lexically_normal();
        if (fs::is_directory(b, error)) {
            const fs::path resolved = fs::canonical(b, error);
            const std::string relative = fs::relative(resolved, tree.root(), error).string();
            if (!error && !relative.starts_with("..")) b_region = relative == "." ? "" : relative;
        }
    }
    const auto in_b = [&](const std::string& path) { return b_region && within(path, *b_region); };

    // The received set: the visible files that the typed name names, taken
    // literally (a wildcard in it names no file of the operator's), in the
    // directory that a path in it leads to, the starting one by default.
    std::string prefix;
    std::optional<std::string> set_directory = start;
    if (choices.decodes()) {
        const auto separator = base.rfind('\\');
        prefix = base.substr(separator == std::string::npos ? 0 : separator + 1) +
                 (choices.variant() == Variant::Parts ? ".p" : ".7pl");
        if (separator != std::string::npos) {
            std::string path = base.substr(0, separator);
            std::replace(path.begin(), path.end(), '\\', '/');
            std::error_code error;
            const fs::path directory = fs::canonical(
                (path.empty() || path.front() == '/' ? fs::path("/" + path) : tree.start() / path)
                    .lexically_normal(),
                error);
            const std::string relative = fs::relative(directory, tree.root(), error).string();
            set_directory = std::nullopt;
            if (!error && !relative.starts_with("..")) set_directory = relative;
        }
    }
    const auto received = [&](const std::string& path, const TreeEntry& entry) {
        if (prefix.empty() || !set_directory || entry.kind != TreeEntry::Kind::File) return false;
        const std::string name = file_name(path);
        const std::string in = *set_directory == "." ? name : *set_directory + "/" + name;
        if (path != in || name.starts_with('.')) return false;
        return choices.variant() == Variant::Parts
                   ? starts_with_ignoring_case(name, prefix)
                   : name.size() == prefix.size() && starts_with_ignoring_case(name, prefix);
    };

    std::vector<std::string> faults;
    for (const auto& [path, entry] : before) {
        const auto now = after.find(path);
        if (now != after.end() && now->second == entry) continue;
        if (received(path, entry)) {
            bool kept = false;
            for (const auto& [other_path, other] : after) {
                kept = kept || ((within(other_path, start) || in_b(other_path) ||
                                 within(other_path, *set_directory)) &&
                                other.same_content(entry));
            }
            if (!kept) faults.push_back("received file " + path + " is gone with its content");
            continue;
        }
        faults.push_back(path + " was " + describe(entry) + ", is now " +
                         (now == after.end() ? std::string("gone") : describe(now->second)));
    }
    for (const auto& [path, entry] : after) {
        if (before.contains(path)) continue;
        // A hidden file that is no whole copy of one that was there is a
        // temporary left behind.
        if (entry.kind == TreeEntry::Kind::File && file_name(path).starts_with('.') &&
            !holds_content(before, entry)) {
            faults.push_back("hidden " + path + " (" + describe(entry) + ") was left behind");
        } else if (!within(path, start) && !in_b(path)) {
            faults.push_back(path + " (" + describe(entry) +
                             ") was added outside the starting directory and B");
        }
    }
    return faults;
}

void receive_set(const fs::path& dir, const std::string& name, const std::string& content,
                 const std::vector<std::string>& options) {
    const testing_support::TemporaryDirectory sender;
    write_file(sender.path() / name, content);
    process::ProcessOptions encode;
    encode.argv = {KARVELON_BUILD_DIR "/bin/karvelon-7plus"};
    encode.argv.insert(encode.argv.end(), options.begin(), options.end());
    encode.argv.push_back(name);
    encode.environment = process::current_environment();
    encode.working_directory = sender.path();
    encode.own_session = true;
    const process::ProcessResult result = process::run_process(encode);
    if (!result.exited() || result.exit_code() != 0) {
        throw std::runtime_error("the encoder failed: " + result.output);
    }
    fs::remove(sender.path() / name);
    for (const auto& part : fs::directory_iterator(sender.path())) {
        fs::copy_file(part.path(), dir / part.path().filename());
    }
}

std::string numbered_lines(std::string_view what, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(what) + " " + std::to_string(i) + "\n";
    return text;
}

RootLitter::RootLitter(const OperatorTree& tree) {
    for (const char* name : {"7plus.exe", "auto7.exe"}) {
        const fs::path path = fs::path("/") / name;
        watched_.push_back({path, testing_support::entry_at(path),
                            testing_support::entry_at(tree.start() / name)});
    }
}

namespace {
// Every run's copy has the same content, so one that another run, going on
// at the same time, left there is told apart from a file of the machine's.
bool is_copy(const std::optional<TreeEntry>& entry, const std::optional<TreeEntry>& original) {
    return entry && original && entry->same_content(*original);
}
}  // namespace

RootLitter::~RootLitter() {
    for (const Watched& watched : watched_) {
        if (!is_copy(testing_support::entry_at(watched.path), watched.copy_of)) continue;
        std::error_code ignored;
        fs::remove(watched.path, ignored);
    }
}

std::vector<std::string> RootLitter::changes() const {
    std::vector<std::string> faults;
    for (const Watched& watched : watched_) {
        if (!watched.before || is_copy(watched.before, watched.copy_of)) continue;
        const auto now = testing_support::entry_at(watched.path);
        if (!now || !(*now == *watched.before)) {
            faults.push_back(watched.path.string() + " was " + describe(*watched.before) +
                             ", is now " + (now ? describe(*now) : std::string("gone")));
        }
    }
    return faults;
}

}  // namespace karvelon::pty
