"""An exact-rational model of Kestrion, written from its design and sharing
no code with the program: it prints what the program must print."""
