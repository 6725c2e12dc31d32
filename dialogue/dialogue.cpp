// The script. Each line is one statement with its counter; the counters grow
// along the script, so a report's counter points at one line here.
#include "dialogue/dialogue.h"

#include <new>

#include "base/runtime_error.h"
#include "base/text_value.h"
#include "command/command_line.h"
#include "command/command_runner.h"
#include "command/delete_check.h"
#include "command/directory_check.h"
#include "console/console.h"
#include "dialogue/texts.h"
#include "dosname/logical_path.h"

namespace karvelon::dialogue {

using namespace texts;

// The whole answer is compared: "ja", " j" and an empty answer all count as no.
bool means_yes(std::string_view answer) {
    return answer == "j" || answer == "J";
}

Dialogue::Dialogue(console::Console& console, command::CommandRunner& runner)
    : console_(console), runner_(runner) {}

void Dialogue::run_dialogue() {
    try {
        opening_screen();
    } catch (RuntimeError& error) {
        // The error is caught by reference, so the counter written here travels on with the
        // rethrown object.
        error.statement_counter = counter_;
        throw;
    } catch (const std::bad_alloc&) {
        // No room left for a text value.
        throw RuntimeError{14, counter_};
    }
}

void Dialogue::opening_screen() {
    at(10).clear_screen();
    // All rounds of a loop share one counter, so a report of 20 does not tell which of the six
    // line ends failed.
    for (int i = 0; i < 6; ++i) at(20).print_newline();
    at(30).set_colours(10, 0);
    for (std::string_view line : kBanner) {
        at(40).print_text(line);
        at(50).print_newline();
    }
    for (int i = 0; i < 4; ++i) at(60).print_newline();
    at(70).set_colours(30, 0);
    at(80).print_text(kTitle);
    at(90).print_newline();
    for (int i = 0; i < 4; ++i) at(100).print_newline();
    at(110).set_colours(12);
    const std::string decode_answer = at(120).read_text_answer(kDecodeQuestion);
    if (means_yes(decode_answer)) decode_file_set();
    // Any other answer: the quick ending, with everything left on the screen.
}

void Dialogue::decode_file_set() {
    at(200).clear_screen();
    at(210).run_command("dir/w");
    at(220).move_cursor(19, 11);
    at(230).print_text(kExtensionHeading);
    at(240).print_newline();
    at(250).print_newline();
    at(260).print_text(kExtensionParts);
    at(270).print_newline();
    at(280).print_text(kExtensionSingle);
    at(290).print_newline();
    at(300).print_newline();
    const std::int16_t extension_choice = at(310).read_number_answer(kExtensionPrompt);
    at(320).clear_screen();
    if (extension_choice != 1 && extension_choice != 2) return finish_run();
    const Variant variant = extension_choice == 1 ? Variant::PARTS : Variant::SINGLE;
    const std::string_view pattern = variant == Variant::PARTS ? ".p* " : ".7pl ";

    at(400).run_command("dir/w");
    at(410).set_colours(12);
    at(420).move_cursor(23, 11);
    const std::string base = at(430).read_text_answer(kBaseNamePrompt);
    at(440).set_colours(7);
    at(450).run_command(join("md ", base));
    // The copies go only into a directory that B names alone: never onto a file, never with a
    // switch.
    const bool into_b = command::names_one_directory(base, runner_.current_directory());
    if (into_b) at(460).run_command(join("copy ", base, pattern, base));
    // The received files are deleted below only if they were copied: they may
    // be the operator's only copy.
    const bool file_set_copied = into_b && last_command_succeeded();
    if (into_b) at(470).run_command(join("copy 7plus.exe ", base));
    // B may already hold programs of the operator's own: only copies made here are deleted.
    const bool decoder_copied = into_b && last_command_succeeded();
    if (into_b) at(480).run_command(join("copy auto7.exe ", base));
    const bool auto_decoder_copied = into_b && last_command_succeeded();
    const std::string starting_directory = runner_.current_directory();
    at(490).run_command(join("cd ", base));
    // The deletes and the way back below run only inside B, just below the start.
    const bool in_b = dosname::is_direct_child(starting_directory, runner_.current_directory());
    const std::string b_directory = runner_.current_directory();
    at(500).clear_screen();
    at(510).run_command("auto7");
    // Each delete below runs only when what it removes is seen to stay, byte for byte, elsewhere.
    if (in_b && decoder_copied && only_copies_go("del 7plus.exe", starting_directory))
        at(520).run_command("del 7plus.exe");
    if (in_b && auto_decoder_copied && only_copies_go("del auto7.exe", starting_directory))
        at(530).run_command("del auto7.exe");
    if (in_b) at(540).run_command("cd..");
    // The set is deleted only back in the start itself, never where a vanished B led.
    const bool back_at_start = runner_.current_directory() == starting_directory;
    if (in_b && file_set_copied && back_at_start &&
        only_copies_go(join("del ", base, pattern), b_directory))
        at(550).run_command(join("del ", base, pattern));
    at(560).run_command(join("cd ", base));
    at(570).clear_screen();
    at(580).run_command("dir/w");
    at(590).set_colours(12);
    at(600).move_cursor(24, 11);
    const std::string unpack_answer = at(610).read_text_answer(kUnpackQuestion);
    if (means_yes(unpack_answer)) unpack_menu(variant);
    // No: the quick ending, still in the new directory.
}

// Shows the archive menu, runs the chosen unpacker on a name the operator types, and ends the run.
// The variant picks the prompts and the command prefix but not the menu lines, which are the same
// for both.
void Dialogue::unpack_menu(Variant variant) {
    const bool parts = variant == Variant::PARTS;
    at(700).clear_screen();
    at(710).run_command("dir/w");
    at(720).move_cursor(19, 1);
    for (std::string_view line : kMenuLines) {
        at(730).print_text(line);
        at(740).print_newline();
    }
    at(750).print_newline();
    const std::int16_t archive_choice =
        at(760).read_number_answer(parts ? kPartsNumberPrompt : kSingleNumberPrompt);
    at(770).clear_screen();
    // This test keeps the index into kArchives within 0 to 3; any other number skips the unpacking
    // and goes straight to finish_run.
    if (archive_choice >= 1 && archive_choice <= 4) {
        const Archive& archive = kArchives[archive_choice - 1];
        at(780).run_command("dir/w");
        at(790).move_cursor(24, 11);
        const std::string name =
            at(800).read_text_answer(parts ? archive.parts_prompt : archive.single_prompt);
        // Choice 1 with the name LOG gives "pkunzip LOG" for parts and "pkunzip -d LOG" for a
        // single file. Choice 4 has an empty prefix, so the name alone is the command.
        at(810).run_command(join(parts ? archive.parts_prefix : archive.single_prefix, name));
        at(820).clear_screen();
    }
    finish_run();
}

// The full ending, which resets screen and colours. The quick endings, a no to either question,
// return without it and leave the screen as it is.
void Dialogue::finish_run() {
    at(900).run_command("cd..");
    at(910).clear_screen();
    at(920).set_colours(7, 0);
}

// The counter is set before the chained call and also before its arguments are evaluated. If join
// runs out of memory in at(450).run_command(join("md ", base)), the report therefore says 450 and
// not the statement before.
Dialogue& Dialogue::at(int counter) {
    counter_ = counter;
    return *this;
}

void Dialogue::clear_screen() {
    console_.clear_screen();
}
void Dialogue::set_colours(int foreground, std::optional<int> background) {
    console_.set_colours(foreground, background);
}
void Dialogue::move_cursor(int row, int column) {
    console_.move_cursor(row, column);
}
void Dialogue::print_text(std::string_view text) {
    console_.print_text(text);
}
void Dialogue::print_newline() {
    console_.print_newline();
}
std::string Dialogue::read_text_answer(std::string_view prompt) {
    return console_.read_text_answer(prompt);
}
std::int16_t Dialogue::read_number_answer(std::string_view prompt) {
    return console_.read_number_answer(prompt);
}
void Dialogue::run_command(std::string_view command_text) {
    // A command that the cut to 255 characters would aim at another name is not run.
    cut_changed_names_ = !command::cut_keeps_names(command_text);
    if (!cut_changed_names_) runner_.run_command(command_text);
}
bool Dialogue::last_command_succeeded() const {
    return !cut_changed_names_ && runner_.last_exit_status() == 0;
}
bool Dialogue::only_copies_go(std::string_view del_line, const std::string& copies) const {
    return command::removes_only_copies(del_line, runner_.current_directory(), copies);
}

}  // namespace karvelon::dialogue
