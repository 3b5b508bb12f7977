// The input-parameter text file: skipped lines, the order of the values and damaged files.
#include "shell/InputParams.h"
#include "shell/filedefs.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rt::Bytes;
using rt::TempFolder;

namespace
{
const char* const INPUT_PARAMS_PATH = "data/cmn/cmn_data_InputParams.ini";

void WriteText(TempFolder& folder, const std::string& text)
{
    folder.MakeFile(INPUT_PARAMS_PATH, Bytes(text.begin(), text.end()));
}

std::vector<int32_t> Params(const CInputParams& params)
{
    std::vector<int32_t> values;
    for (int i = 1; i <= CInputParams::NUM_PARAMS; ++i)
        values.push_back(params.GetParam(i));
    return values;
}
} // namespace

TEST(InputParams, ReadsTenValuesSkippingCommentsAndSwappingTheFourthAndFifth)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"one per line", "% input parameters\n%\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n"},
        {"windows line ends",
         "% input parameters\r\n\r\n11\r\n% comment\r\n12\r\n13\r\n14\r\n15\r\n16\r\n17\r\n18\r\n"
         "19\r\n20\r\n"},
        {"tabs between values", "%c\n11\t12\t13\n\n14\t15\n16\t17\t18\t19\t20"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteText(folder, c.text);
        folder.Enter();
        CInputParams params;
        EXPECT_TRUE(params.Read(FILEID_INPUT_PARAMS));
        EXPECT_EQ(Params(params), (std::vector<int32_t>{11, 12, 13, 15, 14, 16, 17, 18, 19, 20}));
    }
}

// A line that begins with a blank is skipped whole, numbers and all; so is the rest of a line after a
// value when a blank follows it.
TEST(InputParams, LineBeginningWithABlankIsSkipped)
{
    TempFolder folder;
    WriteText(folder, " 99 comment\n1 77\n2\n3\n4\n5\n-6\n+7\n8\n9\n10\n");
    folder.Enter();
    CInputParams params;
    EXPECT_TRUE(params.Read(FILEID_INPUT_PARAMS));
    EXPECT_EQ(Params(params), (std::vector<int32_t>{1, 2, 3, 5, 4, -6, 7, 8, 9, 10}));
}

TEST(InputParams, MissingOrDamagedFilesLeaveValuesAlone)
{
    {
        TempFolder folder;
        folder.Enter();
        CInputParams params;
        EXPECT_FALSE(params.Read(FILEID_INPUT_PARAMS));
        EXPECT_EQ(Params(params), std::vector<int32_t>(10, 0));
    }
    {
        // Three values, then a word: the rest stays 0; huge numbers are taken as the range's ends.
        TempFolder folder;
        WriteText(folder, "99999999999\n-99999999999\n3\nabc\n5\n");
        folder.Enter();
        CInputParams params;
        EXPECT_FALSE(params.Read(FILEID_INPUT_PARAMS));
        EXPECT_EQ(Params(params), (std::vector<int32_t>{INT32_MAX, INT32_MIN, 3, 0, 0, 0, 0, 0, 0, 0}));
    }
    {
        TempFolder folder;
        WriteText(folder, std::string(CInputParams::MAX_FILE_SIZE + 1, '1'));
        folder.Enter();
        CInputParams params;
        EXPECT_FALSE(params.Read(FILEID_INPUT_PARAMS));
        EXPECT_EQ(Params(params), std::vector<int32_t>(10, 0));
    }
    CInputParams params;
    EXPECT_EQ(params.GetParam(0), 0);
    EXPECT_EQ(params.GetParam(11), 0);
}
