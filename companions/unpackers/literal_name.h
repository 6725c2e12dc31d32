// An archive name that the real program takes as it is. unzip and arj read
// wildcards in an archive's name even when a file of that very name exists,
// so a received DATA[1].ZIP would also unpack every other archive that the
// pattern matches. Such a name is handed over as a link without those
// characters in a private directory, both removed again when this goes.
#pragma once

#include <string>

namespace karvelon::unpackers {

class LiteralName {
  public:
    // Ends the companion with a message when the link cannot be made.
    explicit LiteralName(std::string name);
    LiteralName(const LiteralName&) = delete;
    LiteralName& operator=(const LiteralName&) = delete;
    ~LiteralName();

    const std::string& get() const { return name_; }

  private:
    std::string name_;
    std::string directory_;  // empty: the name is used as it was
    std::string link_;
};

}  // namespace karvelon::unpackers
