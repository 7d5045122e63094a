// Small pieces the reader's section writers share, beside the program's own scalar and list
// writers (model/PersistKit.h), whose text forms they use so that numbers come out exactly as the
// program's save writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/PersistKit.h"
#include "prevreader/Records.h"

namespace pxfio {

// The program holds codes and colours as int: an unsigned value of the old text is written as
// the int it becomes there (4294967295 as -1), so that the program reads back what it would write.
void PutCode(ptree& tree, const std::string& path, uint32_t value);

// A point as the attributes "id", "x", "y" of the element at `path` (the element itself when
// `path` is empty); coordinates with six decimals.
void PutPoint(ptree& tree, const std::string& path, const CPntStr& p);

// A point list: the list element with "num" and one `entryName` child per point, in order.
void PutPoints(ptree& tree, const std::string& path, const std::vector<CPntStr>& points,
               const std::string& entryName = "Point");

}  // namespace pxfio
