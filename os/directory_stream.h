#pragma once

#include <dirent.h>

#include <memory>

namespace karvelon::os {

struct DirectoryCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// An open directory stream (opendir), closed once when this goes.
using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

}  // namespace karvelon::os
