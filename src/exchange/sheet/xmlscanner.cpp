/*
 * Turns a device's bytes into a stream of tags and text through a 256 KiB buffer that fill()
 * refills in place, with peek() and get() giving -1 once the device yields nothing more. nextTag()
 * passes over everything up to the next '<', including declarations, comments and CDATA sections,
 * then reads a name and its quoted attributes. readText() and attribute values both decode
 * entities through readEntity(). Malformed input sets the failed flag through fail(), and nothing
 * clears it, so after a false the caller can tell a fault from a plain end.
 */
#include "exchange/sheet/xmlscanner.h"

#include <cstring>

namespace sheet {

namespace {

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Any byte above space except the markup delimiters counts, so UTF-8 lead and continuation bytes
// (0x80 and up) pass as name characters.
bool isNameChar(int c) {
    return c > ' ' && c != '>' && c != '/' && c != '=' && c != '<' && c != '"' && c != '\'';
}

void appendUtf8(std::string& out, char32_t c) {
    // For example, U+00E9 takes the two-byte branch: 0xC0|(0xE9>>6) gives C3, and 0x80|(0xE9&0x3F)
    // gives A9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

XmlScanner::XmlScanner(QIODevice& device) : m_device(device), m_buffer(256 * 1024) {}

bool XmlScanner::fill() {
    // m_eof is sticky: after one empty or failed read the device is not asked again.
    if (m_eof)
        return false;
    const qint64 n = m_device.read(m_buffer.data(), qint64(m_buffer.size()));
    if (n <= 0) {
        m_eof = true;
        return false;
    }
    m_pos = 0;
    m_end = size_t(n);
    return true;
}

bool XmlScanner::atEnd() {
    return peek() < 0;
}

// A stored name such as "r:id" matches a lookup of "id" by its local part, but a declaration like
// "xmlns:r" never matches "r". Unlike tag names, attribute names keep their prefix.
std::string_view XmlScanner::Tag::attribute(std::string_view name) const {
    for (size_t i = 0; i < attributeCount; ++i) {
        const std::string& own = attributes[i].name;
        const size_t colon = own.find(':');
        if (own == name || (colon != std::string::npos && std::string_view(own).substr(colon + 1) == name &&
                            own.compare(0, colon, "xmlns") != 0))
            return attributes[i].value;
    }
    return {};
}

bool XmlScanner::readName(std::string& name) {
    name.clear();
    while (isNameChar(peek()))
        name += char(get());
    if (name.empty())
        return fail();
    // Only the part after the first colon is kept, so "x:row" becomes "row".
    const size_t colon = name.find(':');
    if (colon != std::string::npos)
        name.erase(0, colon + 1);
    return true;
}

bool XmlScanner::skipUntil(std::string_view marker) {
    size_t matched = 0;
    while (matched < marker.size()) {
        const int c = get();
        if (c < 0)
            return fail();
        // On a mismatch the match restarts at 1 if the byte equals the marker's first character,
        // else at 0.
        matched = c == marker[matched] ? matched + 1 : (c == marker[0] ? 1 : 0);
    }
    return true;
}

bool XmlScanner::readEntity(std::string& out) {
    char name[12];
    size_t length = 0;
    for (int c = get(); c != ';'; c = get()) {
        // With the terminating zero, the name holds at most 11 bytes, enough for "#x10FFFF". An
        // unterminated entity fails.
        if (c < 0 || length + 1 >= sizeof name)
            return fail();
        name[length++] = char(c);
    }
    name[length] = 0;
    if (name[0] == '#') {
        const bool hex = name[1] == 'x';
        char32_t code = 0;
        const char* digits = name + (hex ? 2 : 1);
        if (!*digits)
            return fail();
        for (const char* p = digits; *p; ++p) {
            int d = -1;
            if (*p >= '0' && *p <= '9')
                d = *p - '0';
            else if (hex && *p >= 'a' && *p <= 'f')
                d = *p - 'a' + 10;
            else if (hex && *p >= 'A' && *p <= 'F')
                d = *p - 'A' + 10;
            // Checking before multiplying keeps code below 0x10FFFF*16, so char32_t cannot
            // overflow mid-parse. Only a lowercase 'x' marks hex.
            if (d < 0 || code > 0x10FFFF)
                return fail();
            code = code * (hex ? 16 : 10) + char32_t(d);
        }
        // Zero, values past Unicode and surrogate halves are rejected. For example, "&#233;"
        // yields 233 and appends C3 A9.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return fail();
        appendUtf8(out, code);
        return true;
    }
    static const struct {
        const char* name;
        char c;
    } known[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& k : known) {
        if (std::strcmp(name, k.name) == 0) {
            out += k.c;
            return true;
        }
    }
    return fail();
}

bool XmlScanner::readText(std::string& out) {
    for (int c = peek(); c >= 0 && c != '<'; c = peek()) {
        get();
        if (c == '&') {
            if (!readEntity(out))
                return false;
        } else if (c == '\r') {
            // XML reads a carriage return, alone or before a line feed, as one line feed.
            if (peek() == '\n')
                get();
            out += '\n';
        } else {
            out += char(c);
        }
    }
    // A failure set by an earlier call also makes this false.
    return !m_failed;
}

bool XmlScanner::nextTag(Tag& tag) {
    while (true) {
        int c = get();
        while (c >= 0 && c != '<')
            c = get();
        if (c < 0)
            return false;
        // If the stream ends just after '<', c is -1, readName finds no name and the scan fails.
        c = peek();
        if (c == '?') {
            if (!skipUntil("?>"))
                return false;
            continue;
        }
        if (c == '!') {
            get();
            if (peek() == '-') {
                if (!skipUntil("-->"))
                    return false;
            } else if (peek() == '[') {
                if (!skipUntil("]]>"))
                    return false;
            } else if (!skipUntil(">")) {
                return false;
            }
            continue;
        }
        tag.end = c == '/';
        if (tag.end)
            get();
        tag.selfClosing = false;
        tag.attributeCount = 0;
        if (!readName(tag.name))
            return false;
        while (true) {
            while (isSpace(peek()))
                get();
            c = peek();
            if (c == '>') {
                get();
                return true;
            }
            if (c == '/') {
                get();
                // The '/' must be followed directly by '>', and an end tag cannot also be
                // self-closing.
                if (get() != '>' || tag.end)
                    return fail();
                tag.selfClosing = true;
                return true;
            }
            // End tags take no attributes, and running out of bytes inside a tag is a fault.
            if (c < 0 || tag.end)
                return fail();
            // The vector only grows; attributeCount marks the live entries so their strings keep
            // their capacity from tag to tag.
            if (tag.attributeCount == tag.attributes.size())
                tag.attributes.emplace_back();
            Attribute& attribute = tag.attributes[tag.attributeCount++];
            attribute.name.clear();
            while (isNameChar(peek()))
                attribute.name += char(get());
            while (isSpace(peek()))
                get();
            if (attribute.name.empty() || get() != '=')
                return fail();
            while (isSpace(peek()))
                get();
            const int quote = get();
            if (quote != '"' && quote != '\'')
                return fail();
            attribute.value.clear();
            for (c = get(); c != quote; c = get()) {
                if (c < 0 || c == '<')
                    return fail();
                if (c == '&') {
                    if (!readEntity(attribute.value))
                        return false;
                } else {
                    attribute.value += char(c);
                }
            }
        }
    }
}

bool XmlScanner::skipElement(const Tag& start) {
    if (start.selfClosing || start.end)
        return true;
    Tag tag;
    // For example, <a><b/></a>: the self-closing b leaves depth at 1, and </a> brings it to 0.
    // Reaching the end of input first is a fault.
    int depth = 1;
    while (depth > 0) {
        if (!nextTag(tag))
            return fail();
        if (tag.end)
            --depth;
        else if (!tag.selfClosing)
            ++depth;
    }
    return true;
}

} // namespace sheet
