# Lesson 4: the text terminal echoing the keyboard
#
# Open the terminal before running this (Tools menu, "Terminal": it opens
# the keyboard as well).
#   $F008  input:  the character code of the key clicked last on the
#          Keyboard window; reading the port takes the key and leaves 0,
#          which means "no key".
#   $F028  output: codes 1 and 11 to 255 print a character at the cursor,
#          which then moves on; 0 and 2 to 10 are control codes: 0 switches
#          inverse video on or off, 2 clears the screen, 3 puts the cursor
#          home, 4 is a backspace, 5 a new line, 6 rings the bell, and 7, 8,
#          9 and 10 move the cursor up, down, right and left.
#
# The program prints a prompt from a table in memory, using the index
# register X to step through it, and then types back every key you click on
# the Keyboard window (CAPS is lit at the start, so letters come in capitals).
# The Keyboard's BSpace, ENTER, Up, Do, Ri and Le keys send 4, 5, 7, 8, 9 and
# 10, so typing them back edits the screen instead of printing.

KEYBOARD: .EQU $F008
TERMINAL: .EQU $F028

          .ORG $4000
start:    BLDX 0                  # the prompt's first character
greet:    LDA [prompt,X]          # the character at prompt + X
          JZ [echo]               # the zero byte ends the prompt
          STA [TERMINAL]
          INCX                    # on to the next character
          JMP [greet]

echo:     LDA [KEYBOARD]          # a key's code, or 0 while none waits
          JZ [echo]               # LDA sets Z when it loaded a zero
          STA [TERMINAL]          # print the character typed
          JMP [echo]

prompt:   .BYTE $52, $45, $41, $44, $59, $3E, $00   # "READY>" and the end
          .END
