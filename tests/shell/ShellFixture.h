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

#include <cstdio>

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
        m_pFolder.reset();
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
