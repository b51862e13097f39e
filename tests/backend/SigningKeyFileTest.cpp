/*
 * Checks that the backend's signing key is created once, read back unchanged and refused when its
 * file is open to others or unreadable as a key. LoadOrCreateSigningKey works on a given path,
 * while ResolveSigningKey chooses between an explicit path and the environment variable. Each test
 * has its own temporary folder, but the environment belongs to the whole process, so the test that
 * sets the variable also clears it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "SigningKeyFile.hpp"
#include "TestDatabase.hpp"

namespace arena::backend {
namespace {

class SigningKeyFileTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testing::MakeTempFolder(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string folder_;
};

TEST_F(SigningKeyFileTest, CreatesAPrivateFileOnceAndReadsItBack) {
    const std::string path = folder_ + "/keys/backend.key";
    const SigningKey first = LoadOrCreateSigningKey(path);
    EXPECT_TRUE(first.created);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((folder_ + "/keys").c_str(), &info), 0);
    // Only the bits of group and others must be clear here; the owner's are left open.
    EXPECT_EQ(info.st_mode & 077, 0u);

    const SigningKey second = LoadOrCreateSigningKey(path);
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.key.Public(), first.key.Public());
    EXPECT_EQ(second.origin, "file " + path);
}

TEST_F(SigningKeyFileTest, RefusesOpenPermissionsAndBrokenContents) {
    const std::string path = folder_ + "/backend.key";
    // Creates a valid file first, so the wider mode set next is the only reason to refuse it.
    LoadOrCreateSigningKey(path);
    ::chmod(path.c_str(), 0644);
    EXPECT_THROW(LoadOrCreateSigningKey(path), std::runtime_error);

    const std::string broken = folder_ + "/broken.key";
    {
        // The file gets mode 0600 before it is loaded, so the contents and not the permissions
        // cause the error.
        std::ofstream out(broken);
        out << "not a key\n";
    }
    ::chmod(broken.c_str(), 0600);
    try {
        LoadOrCreateSigningKey(broken);
        FAIL() << "a broken key file was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(broken), std::string::npos);
    }
}

TEST_F(SigningKeyFileTest, ExplicitPathWinsOverTheEnvironment) {
    const auto seed = engine::signin::KeyPair::Generate();
    ::setenv(kSigningKeyEnv, seed.SeedHex().c_str(), 1);
    const SigningKey fromEnv = ResolveSigningKey("");
    EXPECT_EQ(fromEnv.key.Public(), seed.Public());
    EXPECT_EQ(fromEnv.origin.find(seed.SeedHex()), std::string::npos);  // never shows the secret
    // The variable still holds the seed at this point, so a different public key shows that the
    // path was preferred.
    const SigningKey fromFile = ResolveSigningKey(folder_ + "/explicit.key");
    EXPECT_NE(fromFile.key.Public(), seed.Public());
    ::setenv(kSigningKeyEnv, "zz", 1);
    EXPECT_THROW(ResolveSigningKey(""), std::runtime_error);
    ::unsetenv(kSigningKeyEnv);
}

}  // namespace
}  // namespace arena::backend
