// vellgard-test-sampletree: makes the tests' shared sample data tree (support/SampleDataCache.h) as a
// step of the build, after the generator is linked and while the rest still compiles. The first test
// process that needs the tree would otherwise write it at the start of the test run while every other
// process that needs it waits on its lock. A tree already current costs a few stat calls here.
//
// It always exits 0: a generator that fails here fails again in the tests that need the tree, which
// report it there with their names.
#include "support/SampleDataCache.h"

#include <cstdio>
#include <filesystem>

int main()
{
    std::filesystem::path tree;
    const int result = testdata::SharedSampleData(tree);
    if (result != 0)
        std::fprintf(stderr, "vellgard-test-sampletree: the sample data generator ended with %d writing %s; "
                             "the tests that need the tree will try again\n",
                     result, tree.string().c_str());
    return 0;
}
