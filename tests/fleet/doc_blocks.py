"""Writes the fenced code blocks of one language from a documentation page, in order, one file
each (WORK_DIR/block1.EXT, block2.EXT, ...), with the page's share \\\\fs01\\deploy replaced by
SHARE, and fails unless the page has exactly COUNT of them. With --crlf the files end their lines
with CR LF, as cmd.exe files have.
    doc_blocks.py DOC LANGUAGE EXT WORK_DIR SHARE COUNT [--crlf]
"""
import re
import sys

doc, language, ext, work, share, count = sys.argv[1:7]
newline = "\r\n" if "--crlf" in sys.argv[7:] else "\n"
with open(doc, encoding="utf-8") as page:
    blocks = re.findall(rf"```{re.escape(language)}\n(.*?)```", page.read(), re.S)
if len(blocks) != int(count):
    sys.exit(f"FAILED: {doc} has {len(blocks)} {language} blocks, this test knows {count}")
for number, block in enumerate(blocks, 1):
    with open(f"{work}/block{number}.{ext}", "w", encoding="utf-8", newline=newline) as f:
        f.write(block.replace("\\\\fs01\\deploy", share))
