// Whole operator runs through the launcher: a tree in which the operator's
// files stand beside the received set, its parent and a directory elsewhere
// with files of their own; a driver that walks the dialogue, answering each
// question only once it shows and answering the questions that commands ask
// on the way; and the check that no file of the operator's was lost.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/pty_session.h"
#include "tests/harness/temporary_directory.h"
#include "tests/harness/tree_snapshot.h"

namespace karvelon::pty {

// The command that operators run; it sets COMSPEC to the bundled interpreter
// and puts the companions first on PATH.
inline constexpr const char* kLauncherPath = KARVELON_BUILD_DIR "/bin/karvelon";

// root/home/start       where the tool starts, with the operator's own 7plus.exe and auto7.exe
// root/home             its parent, holding files of the same names as the set's, its own
// root/elsewhere        a directory outside both, also holding such files
// root/elsewhere/target a directory that a link in the starting directory may point to
class OperatorTree {
  public:
    OperatorTree();

    const std::filesystem::path& root() const { return root_.path(); }
    std::filesystem::path parent() const { return root() / "home"; }
    std::filesystem::path start() const { return parent() / "start"; }
    std::filesystem::path elsewhere() const { return root() / "elsewhere"; }
    std::filesystem::path target() const { return elsewhere() / "target"; }

    // The launcher started in the starting directory with an ordinary
    // terminal's environment; COMSPEC unset, as for an operator.
    Command launcher() const;

  private:
    testing_support::TemporaryDirectory root_;
};

enum class Variant { Parts, Single };

// What the operator types at each question of one run, and what the tool
// makes of it (the dialogue's own reading, for the driver to know which
// question comes next).
struct Choices {
    std::string decode = "j";
    std::string extension = "1";
    int extension_value = 1;  // the choice number the tool reads from `extension`
    std::string base;
    std::string unpack = "n";
    std::string archive = "0";
    int archive_value = 0;
    std::string archive_name;
    // Typed at a command's overwrite or delete question; Enter answers a
    // failure pause.
    std::string overwrite_answer = "N";
    // Typed at auto7's question whether to overwrite a file with the decoded one.
    std::string decoder_overwrite_answer = "n";
    // Run at each failure pause of a companion, before Enter is typed: what
    // the operator does meanwhile in another window.
    std::function<void()> at_failure_pause;

    bool decodes() const;
    Variant variant() const { return extension_value == 1 ? Variant::Parts : Variant::Single; }
    // The base name as the tool takes it from the typed line: leading spaces
    // dropped, the first comma-separated field (or a quoted one).
    std::string base_name() const;
    bool unpacks() const;
    std::string replay() const;  // the choices, quoted, for a failure message
};

struct DialogueResult {
    bool ended = false;  // the tool exited before the deadline
    std::optional<ExitStatus> status;
    // The question that the tool never showed, when it ended or stalled
    // before it; empty when every question came.
    std::string missing_prompt;
    std::vector<std::string> questions;  // command questions answered on the way
    std::string screen;                  // the screen at the end, for messages
};

// Walks one whole dialogue with the answers given. Every answer is typed only
// once its own question stands on the screen with the cursor right after it;
// questions that commands ask meanwhile are answered as they show. Gives up,
// never hangs, at the deadline. `after_base`, when given, runs as soon as the
// base name has been typed, while the commands built from it run.
DialogueResult walk_dialogue(PtySession& session, const Choices& choices,
                             std::chrono::milliseconds deadline,
                             const std::function<void()>& after_base = {});

// Everything a run did against the operator's files that it may not do, one
// line each, from snapshots of the whole root taken before and after it;
// empty when the run kept the rule:
// - every entry that was not part of the received set keeps its path, kind,
//   link target and content;
// - every file of the received set (the visible files in the starting
//   directory that the base name, taken literally, and the extension name)
//   is still in the starting directory or in B with its content;
// - nothing outside the starting directory and B was added, and no hidden
//   file that is not a whole copy (a temporary) was left anywhere.
std::vector<std::string> lost_or_changed(const OperatorTree& tree, const Choices& choices,
                                         const testing_support::TreeSnapshot& before,
                                         const testing_support::TreeSnapshot& after);

// A set as the sender's encoder makes it from `content` under `name`, made
// apart and copied into dir without the original: what arrives over the air.
// options go to the encoder before the name ("-sp", "2").
void receive_set(const std::filesystem::path& dir, const std::string& name,
                 const std::string& content, const std::vector<std::string>& options);

// Lines enough for a set of parts: `what` and a number, `count` times.
std::string numbered_lines(std::string_view what, int count);

// Copies that a base name such as "\" puts into the file system's root: taken
// away again after the run when they are copies of the starting directory's
// programs (as every run's are, so parallel runs clear each other's too); a
// file of the machine's own there is watched for changes.
class RootLitter {
  public:
    explicit RootLitter(const OperatorTree& tree);
    ~RootLitter();
    RootLitter(const RootLitter&) = delete;
    RootLitter& operator=(const RootLitter&) = delete;
    // What changed among the watched names in the root, one line each.
    std::vector<std::string> changes() const;

  private:
    struct Watched {
        std::filesystem::path path;
        std::optional<testing_support::TreeEntry> before;
        std::optional<testing_support::TreeEntry> copy_of;  // the starting directory's file
    };
    std::vector<Watched> watched_;
};

}  // namespace karvelon::pty
