# Sourced by the benchmark scripts: nginx serving a published data folder (the
# reference service's nginx site, server/nginx/brindlevale.conf) on loopback.
# brv_start_nginx WORK DATA PORT [ADDRESS [COMMAND...]]: runs it with its files
# under WORK/nginx, listening on ADDRESS (default 127.0.0.1), sets nginx_pid
# and returns once it answers; fails when it does not answer within 5 s.
# COMMAND, when given, starts nginx and the probe (ip netns exec NAME, say)
# and must end in an exec of what it runs, so that nginx_pid is nginx's.
brv_start_nginx() {
  local work=$1 data=$2 port=$3 address=${4:-127.0.0.1} user_line=""
  local wrap=("${@:5}")
  mkdir -p "$work/nginx/logs"
  sed -e "s|@DATA@|$data|g" -e "s|@LISTEN@|$address:$port|g" server/nginx/brindlevale.conf > "$work/nginx/site.conf"
  [ "$(id -u)" -eq 0 ] && user_line="user root;"  # workers must read the files of this user
  cat > "$work/nginx/nginx.conf" <<CONF
$user_line
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  keepalive_requests 100000;
  client_body_temp_path $work/nginx/tmp;
  proxy_temp_path $work/nginx/tmp;
  fastcgi_temp_path $work/nginx/tmp;
  uwsgi_temp_path $work/nginx/tmp;
  scgi_temp_path $work/nginx/tmp;
  include $work/nginx/site.conf;
}
CONF
  "${wrap[@]}" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
  nginx_pid=$!
  local _
  for _ in $(seq 50); do
    "${wrap[@]}" curl -s -o /dev/null "http://$address:$port/" && return 0
    sleep 0.1
  done
  echo "nginx does not answer on $address:$port" >&2
  return 1
}
