// Script of the test page that the real LAN server serves: it exposes the
// collaborator client so the browser tests drive it as the shell will, from
// inside the page and its origin.
import * as talmorLan from '../../../../web/foundation/lan';

declare global {
  interface Window {
    talmorLan: typeof talmorLan;
  }
}

window.talmorLan = talmorLan;
