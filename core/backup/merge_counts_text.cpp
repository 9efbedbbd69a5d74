/*
 * Joins the four counts into one line, each label bringing its own spacing and punctuation.
 */
#include "backup/merge_counts_text.h"

namespace norva {

std::string mergeCountsText(const AppLocalizations& texts, const std::string& what,
                            const MergeCounts& counts) {
    // `what` needs its own separator at the end: "Days: " and 3 give "Days: 3 added".
    return what + std::to_string(counts.added) + texts.pick(" added, ", " 个新增，") +
           std::to_string(counts.changed) +
           texts.pick(" changed (newer in the file), ", " 个更新（文件中较新），") +
           std::to_string(counts.kept) +
           texts.pick(" kept (newer here), ", " 个保留（此设备较新），") +
           std::to_string(counts.unchanged) + texts.pick(" unchanged", " 个未变");
}

} // namespace norva
