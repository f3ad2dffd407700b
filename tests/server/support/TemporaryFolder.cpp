/*
 * Creates a folder with a unique name through mkdtemp, which replaces the X's of the pattern in
 * place, and removes the whole tree on destruction, ignoring removal errors.
 */
#include "tests/server/support/TemporaryFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace server::test {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rankd-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}

}  // namespace server::test
