const roomPanel = { dirty: true };

function setText(id, value) {
  document.getElementById(id).textContent = value;
}

async function poll() {
  try {
    const response = await fetch("/api/state", { cache: "no-store" });
    if (!response.ok) return;
    const s = await response.json();
    setText("title", s.bookTitle);
    setText("chapter", s.chapterTitle + " · Pág. " + s.pageIndex + " / " + s.totalPages);
    setText("speaker", s.speakerName);
    setText("excerpt", s.excerpt);
    setText("ambient", "Ambiente: " + s.ambientTitle);
    roomPanel.dirty = true;
  } catch (e) {}
}

async function enterXR() {
  let immersive = false;
  try {
    immersive = !!navigator.xr && await navigator.xr.isSessionSupported("immersive-vr");
  } catch (e) {}
  if (immersive) {
    try {
      const session = await navigator.xr.requestSession("immersive-vr");
      await showRoomPanel(session);
    } catch (e) {}
    return;
  }
  const root = document.documentElement;
  if (root.requestFullscreen) {
    try { await root.requestFullscreen(); } catch (e) {}
  }
}

function wrapText(c, text, x, y, maxWidth, lineHeight, maxLines) {
  const words = String(text).split(/\s+/).filter(w => w.length > 0);
  let line = "";
  let lines = 0;
  for (let i = 0; i < words.length; i++) {
    const candidate = line ? line + " " + words[i] : words[i];
    if (line && c.measureText(candidate).width > maxWidth) {
      if (lines === maxLines - 1) {
        c.fillText(line + " …", x, y);
        return y + lineHeight;
      }
      c.fillText(line, x, y);
      y += lineHeight;
      lines++;
      line = words[i];
    } else {
      line = candidate;
    }
  }
  if (line) c.fillText(line, x, y);
  return y + lineHeight;
}

function drawRoomCard(canvas) {
  const c = canvas.getContext("2d");
  const w = canvas.width, h = canvas.height;
  const text = id => document.getElementById(id).textContent;
  c.fillStyle = "#253044";
  c.fillRect(0, 0, w, h);
  c.fillStyle = "#171E2B";
  c.fillRect(3, 3, w - 6, h - 6);
  c.textBaseline = "top";
  c.fillStyle = "#10B981";
  c.font = "600 26px sans-serif";
  c.fillText("Zorvane · Sala 3D Espacial Activa", 56, 44);
  c.fillStyle = "#F8FAFC";
  c.font = "700 52px sans-serif";
  let y = wrapText(c, text("title"), 56, 100, w - 112, 62, 2);
  c.fillStyle = "#D4AF37";
  c.font = "700 30px sans-serif";
  y = wrapText(c, text("chapter"), 56, y + 8, w - 112, 40, 1);
  const top = y + 16;
  c.fillStyle = "#0F172A";
  c.fillRect(40, top, w - 80, h - top - 84);
  c.fillStyle = "#D4AF37";
  c.fillRect(40, top, 8, h - top - 84);
  c.fillStyle = "#2B8AFF";
  c.font = "700 32px sans-serif";
  y = wrapText(c, text("speaker"), 72, top + 24, w - 150, 44, 1);
  c.fillStyle = "#F8FAFC";
  c.font = "34px sans-serif";
  const excerptLines = Math.max(1, Math.floor((h - 84 - 24 - y) / 52));
  wrapText(c, text("excerpt"), 72, y + 4, w - 150, 52, excerptLines);
  c.fillStyle = "#94A3B8";
  c.font = "26px sans-serif";
  c.fillText(text("ambient"), 56, h - 60);
}

function compileProgram(gl) {
  const shader = (type, source) => {
    const s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    return s;
  };
  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
    "attribute vec3 position; attribute vec2 uv; uniform mat4 projection; uniform mat4 view;" +
    "varying vec2 v_uv; void main() { v_uv = uv; gl_Position = projection * view * vec4(position, 1.0); }"));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    "precision mediump float; uniform sampler2D card; varying vec2 v_uv;" +
    "void main() { gl_FragColor = texture2D(card, v_uv); }"));
  gl.linkProgram(program);
  return program;
}

async function showRoomPanel(session) {
  const card = document.createElement("canvas");
  card.width = 1024;
  card.height = 576;
  const gl = document.createElement("canvas").getContext("webgl", { xrCompatible: true });
  if (!gl || typeof XRWebGLLayer === "undefined") return;
  session.updateRenderState({ baseLayer: new XRWebGLLayer(session, gl) });
  const space = await session.requestReferenceSpace("local");
  const program = compileProgram(gl);
  gl.useProgram(program);
  // A 1.6 m by 0.9 m panel, 1.8 m in front of where the viewer stood when entering.
  const vertices = new Float32Array([
    -0.8, -0.45, -1.8, 0, 1,
     0.8, -0.45, -1.8, 1, 1,
    -0.8,  0.45, -1.8, 0, 0,
     0.8,  0.45, -1.8, 1, 0]);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, vertices, gl.STATIC_DRAW);
  const position = gl.getAttribLocation(program, "position");
  const uv = gl.getAttribLocation(program, "uv");
  gl.enableVertexAttribArray(position);
  gl.vertexAttribPointer(position, 3, gl.FLOAT, false, 20, 0);
  gl.enableVertexAttribArray(uv);
  gl.vertexAttribPointer(uv, 2, gl.FLOAT, false, 20, 12);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.uniform1i(gl.getUniformLocation(program, "card"), 0);
  const projection = gl.getUniformLocation(program, "projection");
  const view = gl.getUniformLocation(program, "view");
  roomPanel.dirty = true;
  const onFrame = (time, frame) => {
    session.requestAnimationFrame(onFrame);
    const pose = frame.getViewerPose(space);
    if (!pose) return;
    if (roomPanel.dirty) {
      drawRoomCard(card);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, card);
      roomPanel.dirty = false;
    }
    const layer = session.renderState.baseLayer;
    gl.bindFramebuffer(gl.FRAMEBUFFER, layer.framebuffer);
    gl.clearColor(0.027, 0.027, 0.031, 1);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    for (const eye of pose.views) {
      const viewport = layer.getViewport(eye);
      gl.viewport(viewport.x, viewport.y, viewport.width, viewport.height);
      gl.uniformMatrix4fv(projection, false, eye.projectionMatrix);
      gl.uniformMatrix4fv(view, false, eye.transform.inverse.matrix);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }
  };
  session.requestAnimationFrame(onFrame);
}

setInterval(poll, 2500);
