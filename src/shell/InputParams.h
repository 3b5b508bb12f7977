// The input-parameter file "data\cmn\cmn_data_InputParams.ini" (file id 9559): a text file of ten
// integers, with lines beginning with a blank or '%' (and empty lines) skipped. Start-up reads it; the
// values are kept but not used further.
#pragma once

#include <cstdint>

class CInputParams
{
public:
    static constexpr int NUM_PARAMS = 10;
    // The file is small; anything longer than this is not an input-parameter file.
    static constexpr uint32_t MAX_FILE_SIZE = 64 * 1024;

    // Reads the file of a file id. A missing (or over-long) file is not read and the values stay as they
    // are. Returns true when all ten values were read; a value that is missing or not a number keeps
    // its old value.
    bool Read(int nFileId);

    // Parameter 1..10 (0 for any other number).
    int32_t GetParam(int nNumber) const;

private:
    int32_t m_nParams[NUM_PARAMS] = {};
};
