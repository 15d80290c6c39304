# Sourced by the screenshot scripts. capture FOLDER: for each FOLDER/NAME.rect
# that a screenshot program wrote (shot_request.h: width, height, left, top),
# takes that part of the screen into FOLDER/NAME.png and removes the request.
capture() {
  local out=$1 rect name w h x y
  for rect in "$out"/*.rect; do
    [ -e "$rect" ] || continue
    name=$(basename "$rect" .rect)
    read -r w h x y < "$rect"
    import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out/$name.tmp.png"
    mv "$out/$name.tmp.png" "$out/$name.png"
    rm -f "$rect"
  done
}
