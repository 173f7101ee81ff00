/*
 * Extends an address with the user id and the hall's signature; asking for the signature can
 * block, so that happens only when signing is wanted.
 */
#include "client/hall/SignedUrl.h"

std::string AppendQuery(std::string_view url, std::string_view query)
{
    std::string result(url);
    if (query.empty())
        return result;
    // With user 7 and signature ab, "page" becomes "page?uid=7&sign=ab" and "page?x=1" becomes
    // "page?x=1&uid=7&sign=ab".
    result += url.find('?') == std::string_view::npos ? '?' : '&';
    result += query;
    return result;
}

std::string BuildSignedUrl(
    std::string_view url, bool sign, std::int32_t userId, const std::function<std::string()>& requestWebSign)
{
    if (!sign)
        return std::string(url);
    const std::string signature = requestWebSign ? requestWebSign() : std::string();
    return AppendQuery(url, "uid=" + std::to_string(userId) + "&sign=" + signature);
}
