#pragma once

#include <QIODevice>
#include <string>
#include <string_view>
#include <vector>

// A pull scanner over XML bytes as they come off a device, for the one large part of a workbook,
// its sheet: tags with their attributes and the text between them, as UTF-8, with no document and
// no object per element. Text has its entities decoded and its line ends as XML reads them. What is
// not well-formed enough to scan stops it (failed()); a namespace prefix is dropped from names.
namespace sheet {

class XmlScanner {
public:
    explicit XmlScanner(QIODevice& device);

    struct Attribute {
        std::string name;
        std::string value;
    };
    struct Tag {
        std::string name; // without a namespace prefix
        bool end = false;        // </name>
        bool selfClosing = false; // <name/>
        std::vector<Attribute> attributes;
        size_t attributeCount = 0; // of `attributes`, reused from tag to tag

        std::string_view attribute(std::string_view name) const;
    };

    // Moves on to the next tag, passing over text, comments and processing instructions; false at
    // the end of the bytes or on a fault.
    bool nextTag(Tag& tag);
    // The text up to the next tag, appended to `out`; the tag is left for nextTag.
    bool readText(std::string& out);
    // Passes over the content of an element whose start tag was just read, up to its end tag.
    bool skipElement(const Tag& start);

    bool failed() const { return m_failed; }
    bool atEnd();

private:
    bool fill();
    int peek() {
        return m_pos < m_end || fill() ? static_cast<unsigned char>(m_buffer[m_pos]) : -1;
    }
    int get() {
        return m_pos < m_end || fill() ? static_cast<unsigned char>(m_buffer[m_pos++]) : -1;
    }
    bool fail() {
        m_failed = true;
        return false;
    }
    bool readName(std::string& name);
    bool readEntity(std::string& out);
    bool skipUntil(std::string_view marker);

    QIODevice& m_device;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_eof = false;
    bool m_failed = false;
};

} // namespace sheet
