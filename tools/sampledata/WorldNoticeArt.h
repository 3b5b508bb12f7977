// The art of the world map's notices, help and city openers: the backgrounds of the talk, birth,
// coming-of-age, corruption and nation notices, the speech bubble, the battle's portrait popup, the
// help's page pictures (one small JPEG per page of texts the help has, with a readable title) and page
// button, and the
// city screen backgrounds of the eight civilisations (file ids 2843 .. 2850, written as JPEGs under
// the bitmap names' stems, which the picture loader finds in their place).
#pragma once

#include <string>

bool WriteWorldNoticeArt(std::string& error);
