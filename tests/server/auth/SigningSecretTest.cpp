// The signing secret on disk: made once with mode 0600, read back, and refused where anyone could
// take it or where it is no secret at all.
#include "server/auth/SigningSecret.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/server/support/TemporaryFolder.h"

namespace server {
namespace {

// The mode is set after writing because the umask shapes the mode of a newly created file. The
// temporary stream is already closed by then.
void WriteFile(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
}

TEST(SigningSecretTest, TheFirstStartMakesAPrivateSecretThatLaterStartsReuse) {
    test::TemporaryFolder folder;
    const SecretLoad first = LoadOrCreateSecret(folder.Path());
    // An ASSERT, since the secret is dereferenced on the next line.
    ASSERT_TRUE(first.secret) << first.error;
    EXPECT_EQ(first.secret->size(), 64u);
    struct stat info {};
    ASSERT_EQ(::stat((folder.Path() / "secret").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(first.warning.empty());
    const SecretLoad second = LoadOrCreateSecret(folder.Path());
    EXPECT_EQ(second.secret, first.secret);
    // The unnamed folder lives until the end of the statement, so it exists during the call. A
    // different secret there shows that the value is not fixed.
    EXPECT_NE(LoadOrCreateSecret(test::TemporaryFolder().Path()).secret, first.secret);
}

TEST(SigningSecretTest, AGivenFileIsUsedAsWrittenWithoutItsLastNewline) {
    test::TemporaryFolder folder;
    const std::string text(40, 'k');
    WriteFile(folder.Path() / "s", text + "\n", 0600);
    EXPECT_EQ(ReadSecretFile(folder.Path() / "s").secret, text);
    // Group access is tolerated with a warning, unlike access for others in the next test.
    WriteFile(folder.Path() / "g", text, 0640);
    const SecretLoad group = ReadSecretFile(folder.Path() / "g");
    EXPECT_EQ(group.secret, text);
    EXPECT_NE(group.warning.find("open to its group"), std::string::npos) << group.warning;
}

TEST(SigningSecretTest, FilesOthersCanReachShortOnesAndNonFilesAreRefused) {
    test::TemporaryFolder folder;
    WriteFile(folder.Path() / "world", std::string(40, 'k'), 0604);
    // With its newline the file has 32 bytes, so the limit must apply after the newline is
    // dropped.
    WriteFile(folder.Path() / "short", std::string(31, 'k') + "\n", 0600);
    // A plain open of a FIFO for reading waits for a writer, and none exists here, so a reader
    // that blocked would hang the test.
    ASSERT_EQ(::mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.Path() / "folder");
    struct Case {
        const char* name;
        const char* errorPart;
    };
    for (const Case& c : {Case{"world", "open to other users"}, Case{"short", "fewer than 32 bytes"},
                          Case{"fifo", "not a regular file"}, Case{"folder", "not a regular file"},
                          Case{"missing", "cannot open"}}) {
        const SecretLoad load = ReadSecretFile(folder.Path() / c.name);
        EXPECT_FALSE(load.secret) << c.name;
        EXPECT_NE(load.error.find(c.errorPart), std::string::npos) << c.name << ": " << load.error;
    }
    // A data folder whose secret was loosened is refused too, not silently replaced.
    WriteFile(folder.Path() / "secret", std::string(64, 'a'), 0644);
    // At 64 bytes the length is fine, which leaves the mode 0644 as the reason.
    EXPECT_FALSE(LoadOrCreateSecret(folder.Path()).secret);
}

}  // namespace
}  // namespace server
