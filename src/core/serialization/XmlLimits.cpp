/*
 * Scans raw XML text for its tags and stops at the first limit exceeded, returning a message that
 * names it. The outer loop jumps from one '<' to the next, and Past skips markup that is not a
 * start tag. A start tag is walked byte by byte instead, which feeds two totals for the whole
 * text, elements and compareBytes, and an attribute count that begins anew with each tag.
 */
#include "core/serialization/XmlLimits.h"

namespace Morvo::Serialization
{

namespace
{

// The position just past `end` from `from`, or the text's end.
size_t Past(std::string_view text, size_t from, std::string_view end)
{
    const size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

} // namespace

std::string CheckXmlLimits(std::string_view text)
{
    long elements = 0;
    long compareBytes = 0;
    size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos)
    {
        const std::string_view rest = text.substr(at);
        // The comment and CDATA openers also begin with "<!", so they are tested before the plain
        // declaration case; otherwise a '>' inside them would end the skip early and a '<' after
        // it could count as an element.
        if (rest.starts_with("<!--"))
            at = Past(text, at + 4, "-->");
        else if (rest.starts_with("<![CDATA["))
            at = Past(text, at + 9, "]]>");
        else if (rest.starts_with("<?"))
            at = Past(text, at + 2, "?>");
        else if (rest.starts_with("<!") || rest.starts_with("</"))
            at = Past(text, at + 2, ">");
        else
        {
            if (++elements > kMaxXmlElements)
                return "more than " + std::to_string(kMaxXmlElements) + " elements";
            // The start tag: each '=' outside a quoted value is an attribute,
            // whose name is at most what lies outside quotes since the
            // previous one.
            long attributes = 0;
            long nameLength = 0;
            char quote = 0;
            size_t c = at + 1;
            for (; c < text.size(); ++c)
            {
                const char ch = text[c];
                if (quote)
                {
                    if (ch == quote)
                        quote = 0;
                }
                else if (ch == '"' || ch == '\'')
                    quote = ch;
                else if (ch == '=')
                {
                    // In a tag named a with b="1" c="2", the first '=' adds 0 and the second adds
                    // 1 * (2 + 1) = 3, as the space before c counts with the name.
                    if (++attributes > kMaxXmlAttributesPerElement)
                        return "an element with more than " + std::to_string(kMaxXmlAttributesPerElement) +
                               " attributes";
                    // At most 4095 times a length within the text: no overflow.
                    compareBytes += (attributes - 1) * (nameLength + 1);
                    if (compareBytes > kMaxXmlAttributeCompareBytes)
                        return "too crowded with attributes: checking them for duplicates would compare "
                               "more than " +
                               std::to_string(kMaxXmlAttributeCompareBytes) + " bytes of names";
                    nameLength = 0;
                }
                else if (ch == '>')
                    break;
                else
                    ++nameLength;
            }
            // Either the closing '>' or the text's end, where the next search for '<' finds
            // nothing and the loop stops.
            at = c;
        }
    }
    return {};
}

} // namespace Morvo::Serialization
