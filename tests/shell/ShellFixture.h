// A game folder in a fresh temporary directory with the headless platform and a fake clock: enough
// for the shell to start, switch modes and run its main loop in a test.
#pragma once

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "platform/platform.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include "support/Pictures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own game folder, the current folder until the end of the test.
        m_pFolder = std::make_unique<rt::TempFolder>();
        m_pFolder->Enter();
        m_Dir = m_pFolder->Path();
        ASSERT_TRUE(plat::Init(plat::Backend::Headless));
        plat::SetClock(&m_Clock);
    }

    void TearDown() override
    {
        GAME_ResetShellState();
        WLIB_CloseLog();
        plat::SetClock(nullptr);
        plat::Shutdown();
        if (m_pFolder)
            RemoveContents(::open(m_pFolder->Path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        m_pFolder.reset();
    }

    // Empties the folder open as `folder` (and closes it) with the system's calls, sub-folders depth
    // first, links removed and never followed. std::filesystem::remove_all makes a path object per entry:
    // a test folder holding a copy of the sample tree (2,400 files) took 0.7 s of CPU to remove under the
    // sanitizers, 0.2 s so. The test folder itself then removes the empty folder.
    static void RemoveContents(int folder)
    {
        if (folder < 0)
            return;
        DIR* dir = ::fdopendir(folder);
        if (!dir)
        {
            ::close(folder);
            return;
        }
        while (const dirent* entry = ::readdir(dir))
        {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN)
            {
                struct stat st{};
                isFolder = ::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            if (isFolder)
                RemoveContents(::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            ::unlinkat(::dirfd(dir), name, isFolder ? AT_REMOVEDIR : 0);
        }
        ::closedir(dir);
    }

    // A stand-in background for a mode that cannot start without its own.
    static void WriteBackground(const char* path)
    {
        const rt::Bytes jpeg = rt::PlainJpeg(8, 8);
        CMyFile file;
        ASSERT_TRUE(file.Open(path, "wb") && file.Write(jpeg.data(), static_cast<uint32_t>(jpeg.size())) && file.Close());
    }

    // The one file the shell cannot start without.
    static void WriteTextKeyMap()
    {
        CMyFile file;
        ASSERT_TRUE(file.Open("data\\cmn\\cmn_data_EnglishTextDefs.map", "wb"));
        ASSERT_TRUE(file.Write(int32_t{2}));
        ASSERT_TRUE(file.WriteString("LOCALTEXT_MENU_NEW_UP"));
        ASSERT_TRUE(file.Write(int32_t{0}));
        ASSERT_TRUE(file.WriteString("LOCALTEXT_MENU_NEW_DN"));
        ASSERT_TRUE(file.Write(int32_t{1}));
        ASSERT_TRUE(file.Close());
        WriteFrontEndPictures();
    }

    // The pictures without which the front-end modes do not start: the intro and menu backgrounds and
    // the credits and exit picture (a JPEG). Tiny stand-ins; buttons and dialogs fall back to placeholders.
    static void WriteFrontEndPictures()
    {
        CMyImage picture;
        ASSERT_EQ(picture.Create(8, 8, 24, MYIMAGE_FORMAT_BGR), S_OK);
        for (const char* path : {"images\\intro\\intro_bkgnd.bmp", FILE_GetFileName(FILEID_MENU_PICTURE), FILE_GetFileName(FILEID_DUAL_PICTURE)})
            ASSERT_EQ(picture.Save(path), S_OK) << path;

        const rt::Bytes jpeg = rt::PlainJpeg(8, 8);
        CMyFile file;
        ASSERT_TRUE(file.Open(FILE_GetFileName(FILEID_CREDITS_PICTURE), "wb") &&
                    file.Write(jpeg.data(), static_cast<uint32_t>(jpeg.size())) && file.Close());
    }

    static std::string ReadFile(const char* path)
    {
        std::string text;
        if (FILE* f = std::fopen(path, "rb"))
        {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
        return text;
    }

    std::unique_ptr<rt::TempFolder> m_pFolder;
    std::filesystem::path m_Dir;
    plat::FakeClock m_Clock;
};
