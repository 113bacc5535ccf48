// A restore brings back what the maker's service stored, which can be as large as the
// largest request body it takes by default: the panel must read a reply that large.
#include "server/options.h"
#include "web/reply_caps.h"

#include <gtest/gtest.h>

TEST(RestoreCap, ReadsTheLargestBackupTheServiceStores)
{
    EXPECT_GE(kavro::web::caps::kRestoreReply, qint64(kavro::server::ServerOptions{}.maxBody));
}
