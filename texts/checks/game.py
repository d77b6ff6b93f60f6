# ZKtumble's sections, hot letters and help files for check_texts.py.
SECTIONS = {"ZKTUK": 7, "ZKTNO": 7}
PAIRS = [("ZKTUK", "ZKTNO")]
HOT_LETTERS = [([("ZK_UK", "ZKTUK"), ("ZK_NO", "ZKTNO")], {
    "game: menu bar": [1, "c49", "c21"],
    "game: Game menu": ["c38", "c25"],
    "game: Options menu": ["c50", "c52"],
})]
GAME_TOPICS = ["*A", "*B", "*C", "*X", "*N"]
GAME_SHARED = ["*HLP", "*KBD", "*DIS", "*COL", "*CP", "*ABO"]
HELP_FILES = {
    "ZKTUK.HLP": (GAME_TOPICS + GAME_SHARED, GAME_SHARED, "ZK_UK.HLP"),
    "ZKTNO.HLP": (GAME_TOPICS + GAME_SHARED, GAME_SHARED, "ZK_NO.HLP"),
}
