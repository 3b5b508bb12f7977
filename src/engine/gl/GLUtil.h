// Small helpers shared by the OpenGL renderer's files.
#pragma once

#include <cstring>

// Whether the space-separated extension list (glGetString(GL_EXTENSIONS)) names the extension as a
// whole word, not as the prefix of a longer name. False for a null list or an empty name.
inline bool GL_HasExtension(const char* extensions, const char* name)
{
    if (!extensions || !name || !*name)
        return false;
    const size_t length = std::strlen(name);
    for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += length)
    {
        const bool startOk = p == extensions || p[-1] == ' ';
        const bool endOk = p[length] == '\0' || p[length] == ' ';
        if (startOk && endOk)
            return true;
    }
    return false;
}
