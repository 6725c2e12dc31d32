// How the batch language's own lines are read: if, for and %NAME%.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "interpreter/batch_line.h"
#include "interpreter/batch_syntax.h"

namespace karvelon::interpreter {
namespace {

TEST(BatchSyntax, ConditionsSplitIntoTheirKinds) {
    using Kind = Condition::Kind;
    struct Case {
        // The text behind the word "if", with its leading blank.
        const char* tail;
        Kind kind;
        bool negated;
        const char* first;
        const char* second;
        const char* command;
    };
    // Only the splitting is tested: quotes stay on the operands, "%1" is not filled in and nothing
    // is compared. For exist and errorlevel the second operand is empty. The last row shows that
    // "exist" must be a whole word, or "existing==existing" would be taken for a file test.
    const Case cases[] = {
        {" exist A.TXT echo ja", Kind::exist, false, "A.TXT", "", "echo ja"},
        {" NOT EXIST *.bak del *.bak", Kind::exist, true, "*.bak", "", "del *.bak"},
        {" exist \"mijn map\\x\" goto er", Kind::exist, false, "\"mijn map\\x\"", "", "goto er"},
        {" errorlevel 1 goto fout", Kind::errorlevel, false, "1", "", "goto fout"},
        {" not errorlevel 2 echo klein", Kind::errorlevel, true, "2", "", "echo klein"},
        {" \"%1\"==\"\" goto gebruik", Kind::equal, false, "\"%1\"", "\"\"", "goto gebruik"},
        {" a == b echo x", Kind::equal, false, "a", "b", "echo x"},
        {" not A==a echo case counts", Kind::equal, true, "A", "a", "echo case counts"},
        {" existing==existing echo y", Kind::equal, false, "existing", "existing", "echo y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        std::optional<Condition> condition = parse_condition(c.tail);
        // An assertion that ends the test, as the lines below read through the optional and may
        // not do so when it is empty.
        ASSERT_TRUE(condition.has_value());
        EXPECT_EQ(condition->kind, c.kind);
        EXPECT_EQ(condition->negated, c.negated);
        EXPECT_EQ(condition->first, c.first);
        EXPECT_EQ(condition->second, c.second);
        EXPECT_EQ(condition->command, c.command);
    }
}

TEST(BatchSyntax, ConditionsWithoutACommandOrComparisonAreRefused) {
    // Each tail lacks one piece: an operand, the command behind it, or a real "==". A single "="
    // is not a comparison, and " a== " has nothing on the right.
    for (const char* tail :
         {"", " exist", " exist A.TXT", " errorlevel", " a=b echo x", " a== ", " not", " a b"}) {
        SCOPED_TRACE(tail);
        EXPECT_FALSE(parse_condition(tail).has_value());
    }
}

// The first argument is the text from the batch line, the second the exit code: "1" holds for 3
// because 3 is at least 1. The text must be a number as a whole, so "1x" fails although its
// leading 1 would be reached.
TEST(BatchSyntax, ErrorlevelMeansAtLeast) {
    EXPECT_TRUE(errorlevel_reaches("0", 0));
    EXPECT_TRUE(errorlevel_reaches("1", 3));
    EXPECT_FALSE(errorlevel_reaches("4", 3));
    EXPECT_FALSE(errorlevel_reaches("een", 3));
    EXPECT_FALSE(errorlevel_reaches("1x", 3));
}

TEST(BatchSyntax, ForLoopsAndTheirSet) {
    struct Case {
        const char* tail;
        char variable;
        std::vector<std::string> set;
        const char* command;
    };
    // Blanks, commas and semicolons separate the items, but not inside quotes, which stay on the
    // item. A wildcard is kept as written, and an empty set is a valid loop with no items. No
    // blanks are needed around the parentheses.
    const Case cases[] = {
        {" %f in (*.txt) do type %f", 'f', {"*.txt"}, "type %f"},
        {" %x IN (a b,c;d) DO echo [%x]", 'x', {"a", "b", "c", "d"}, "echo [%x]"},
        {" %x in (\"mijn bestand.zip\" b) do echo %x",
         'x',
         {"\"mijn bestand.zip\"", "b"},
         "echo %x"},
        {" %x in () do echo %x", 'x', {}, "echo %x"},
        {" %x in(a)do echo %x", 'x', {"a"}, "echo %x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        std::optional<ForLoop> loop = parse_for(c.tail);
        ASSERT_TRUE(loop.has_value());
        EXPECT_EQ(loop->variable, c.variable);
        EXPECT_EQ(loop->set, c.set);
        EXPECT_EQ(loop->command, c.command);
    }
    // The doubled "%%x" is refused because expand_parameters turns "%%" into "%", so a loop
    // written that way must be expanded before it is parsed.
    for (const char* bad :
         {"", " %%x in (a) do echo", " x in (a) do echo", " %x (a) do echo", " %x in a do echo",
          " %x in (a do echo", " %x in (a) echo", " %x in (a) do "}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_for(bad).has_value());
    }
    // Replaces each use of this one variable, also with text right behind it as in "%f.bak", and
    // leaves "%g" for another loop.
    EXPECT_EQ(substitute("copy %f %f.bak %g", 'f', "A.TXT"), "copy A.TXT A.TXT.bak %g");
}

TEST(BatchSyntax, EnvironmentVariablesExpandInBatchLines) {
    const std::map<std::string, std::string> environment = {{"DOEL", "C:\\SPEL"}, {"LEEG", ""}};
    // An unknown name gives nullopt and a variable set to nothing gives an empty string; both
    // expand to no text, as the ONBEKEND and LEEG rows show.
    const VariableLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
        // This map is keyed and ordered by std::string, so a string view must be copied into one
        // to search it.
        auto found = environment.find(std::string(name));
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
    const std::vector<std::string> parameters = {"INSTALL", "A:"};
    struct Case {
        const char* line;
        const char* expanded;
    };
    // A digit behind "%" is taken as a parameter before any search for a closing "%". Otherwise
    // "%1\*.* %" would be read as a variable's name. "%%DOEL%%" becomes "%DOEL%" and is not
    // expanded a second time.
    const Case cases[] = {
        {"md %DOEL%", "md C:\\SPEL"},
        {"echo [%ONBEKEND%]", "echo []"},
        {"echo [%LEEG%]", "echo []"},
        {"copy %1\\*.* %DOEL%", "copy A:\\*.* C:\\SPEL"},
        {"echo 100%% klaar", "echo 100% klaar"},
        {"echo %%DOEL%%", "echo %DOEL%"},
        {"echo 50% en zo", "echo 50% en zo"},  // no second %: left as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(expand_parameters(c.line, parameters, lookup), c.expanded);
    }
}

// The name is the first word behind the colon, in its own case, and the rest of the line is
// ignored. An empty result stands both for a line that is no label and for a bare colon.
TEST(BatchSyntax, LabelsAreFoundByTheirName) {
    EXPECT_EQ(label_of(":einde"), "einde");
    EXPECT_EQ(label_of("  :Fout opmerking"), "Fout");
    EXPECT_EQ(label_of("echo :x"), "");
    EXPECT_EQ(label_of(":"), "");
}

}  // namespace
}  // namespace karvelon::interpreter
