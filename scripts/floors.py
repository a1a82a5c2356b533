"""The floors of src/, lowest first, shared by the layout checks. Folders of one number stand side by
side (page and palette): neither may use the other. main.cpp and anything unknown is the top."""

FLOORS = {"platform": 0, "doc": 1, "ui": 2, "page": 3, "palette": 3, "files": 4, "map": 5, "app": 6}


def folder_of(path):
    """The floor's folder of a path relative to src/ ("" for the program entry)."""
    return path.split("/")[0] if "/" in path else ""


def floor_of(path):
    return FLOORS.get(folder_of(path), len(FLOORS))
