"""Small trees of files for the checkers' tests."""
import os


def write_tree(top, files):
    """Writes each path of files, with its text, below top; returns top."""
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(top, path)), exist_ok=True)
        with open(os.path.join(top, path), "w") as f:
            f.write(text)
    return top
